/*
 * Turns the network client's latency into one of six sprite names on the object's own sprite.
 * Start finds the sprite once; Update samples the client on each 64th frame, grades the latency
 * through PingLevel and swaps the sprite only when its name differs.
 */
#include "frontend/NetPingShow.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/NetService.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(NetPingShow)
void NetPingShow::Describe(tv::TypeBuilder<NetPingShow>& t) {
    t.Field("pingNum", &NetPingShow::pingNum).Field("pingValue", &NetPingShow::pingValue);
}

// Lower bounds are inclusive: 99 ms gives 5, 100 ms gives 4.
int32_t NetPingShow::PingLevel(int32_t ms) {
    if (ms >= 500) return 1;
    if (ms >= 300) return 2;
    if (ms >= 200) return 3;
    if (ms >= 100) return 4;
    return 5;
}

void NetPingShow::Start() {
    pingSprite = gameObject()->GetComponent<tv::UISprite>();
}

void NetPingShow::Update() {
    if (tv::GameTime().frameCount() % 64 != 0) return;
    auto& client = tv::net::NetClient();
    if (client.IsConnected()) {
        pingValue = client.PingMs();
        pingNum = PingLevel(pingValue);
    } else {
        // pingValue keeps its last reading while disconnected.
        pingNum = 0;
    }
    tv::UISprite* s = pingSprite.get();
    const std::string name = "ping_" + std::to_string(pingNum);
    if (s && s->spriteName() != name) {
        s->SetSpriteName(name);
        s->MarkAsChanged();
    }
}
