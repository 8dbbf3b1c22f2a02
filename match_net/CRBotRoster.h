#pragma once
// Which players of the room are bots, so every roster can mark them. A bot says so itself: on
// joining it calls "CRIAmABot" on everyone, and again on each player who enters later. The relay
// stamps the sender, so a call can only ever mark its own sender; no other argument is read.
// It lives on the device, not in a scene, so a call that arrives while a menu shows still counts.
#include <cstdint>
#include <set>

#include "platform/core/Device.h"

namespace tv::net {
class Client;
struct ClientEvent;
}  // namespace tv::net

class CRBotRoster : public tv::DeviceService {
public:
    static constexpr int32_t kViewId = 40;  // a view of the device, apart from the scenes' views

    explicit CRBotRoster(tv::Device& device);
    ~CRBotRoster() override;

    // Set on a bot's own device: it then announces itself in every room it is in.
    void SetSelfIsBot(bool bot);
    bool SelfIsBot() const { return self_; }
    // True for a player number a bot announced in the current room (the local bot itself too).
    bool IsBot(int32_t number) const;

    // The current device's roster (created on first use).
    static CRBotRoster& Of();

private:
    void OnEvent(const tv::net::ClientEvent& e);
    void Announce(const std::set<int32_t>& to);
    tv::net::Client& client_;
    int listener_ = 0;
    bool self_ = false;
    std::set<int32_t> bots_;
};
