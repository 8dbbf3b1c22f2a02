#pragma once
// A networked view: remote calls that name its view id reach the allow-listed methods of its
// object on this device. The id comes from the scene, or is fixed from code at creation.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/net/Client.h"

namespace tv::net {

class NetworkView : public tv::Component {
    TV_COMPONENT(NetworkView)
public:
    std::int32_t viewID() const { return viewId_; }
    // Claims the id on this device; a view that held it before loses it.
    void SetViewId(std::int32_t id);

    // A remote call from this view to the same view on the other devices of the room.
    tv::Result<void> RPC(const std::string& method, Args args, Target target = Target::Others,
                         std::vector<std::int32_t> players = {}, bool reliable = true);

    void Awake() override;
    void OnDestroy() override;

private:
    void Claim();
    void Release();
    std::int32_t viewId_ = 0;
    bool claimed_ = false;
    bool awake_ = false;
};

}  // namespace tv::net
