#pragma once
// The connection-quality bars: every 64th frame the latency picks "ping_0" (no connection) to
// "ping_5" (under 100 ms) on its object's sprite.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UISprite;
}

class NetPingShow : public tv::Component {
    TV_COMPONENT(NetPingShow)
public:
    int32_t pingNum = 0;       // 0 to 5
    int32_t pingValue = 1000;  // last latency, ms
    tv::Ref<tv::UISprite> pingSprite;

    void Start() override;
    void Update() override;
    static int32_t PingLevel(int32_t ms);
};
