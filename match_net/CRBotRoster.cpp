/*
 * Keeps the set of player numbers that have announced themselves as bots in the current room. The
 * constructor installs a handler for the announcement call and a listener for room events.
 * Incoming calls add numbers, departures remove them, and changes of room or connection empty the
 * set. In the other direction, a device flagged as a bot announces itself on joining and to later
 * arrivals. IsBot combines the set with the local flag.
 */
#include "match_net/CRBotRoster.h"

#include <algorithm>
#include <vector>

#include "platform/net/NetService.h"

namespace {
constexpr const char* kObject = "CRBotRoster";
constexpr const char* kMethod = "CRIAmABot";
}  // namespace

CRBotRoster::CRBotRoster(tv::Device& device) : client_(device.Service<tv::net::NetService>().client()) {
    // The view, the handler and the listener all refer to this object, so the destructor has to
    // remove all three before the roster's memory goes away.
    client_.Calls().RegisterView(kViewId, kObject, this);
    client_.Calls().Allow(kObject, kMethod, [this](const tv::net::RemoteCall& c) {
        // Only a sender in this room: a call that crossed a room change marks nobody.
        const tv::net::RoomState* room = client_.Room();
        // Without a room there is no player list to check against, and a sender number of 0 or
        // less is not accepted.
        if (!room || c.sender <= 0) return;
        const bool present = std::any_of(room->players.begin(), room->players.end(),
                                         [&](const tv::net::Player& p) { return p.number == c.sender; });
        // A set, so a repeated announcement from the same player changes nothing.
        if (present) bots_.insert(c.sender);
    });
    listener_ = client_.Subscribe([this](const tv::net::ClientEvent& e) { OnEvent(e); });
}

CRBotRoster::~CRBotRoster() {
    // Undone in the reverse order of the constructor.
    client_.Unsubscribe(listener_);
    client_.Calls().Disallow(kObject, kMethod);
    client_.Calls().UnregisterView(kViewId, this);
}

CRBotRoster& CRBotRoster::Of() {
    return tv::Device::Current().Service<CRBotRoster>();
}

void CRBotRoster::SetSelfIsBot(bool bot) {
    if (self_ == bot) return;
    self_ = bot;
    // Covers a flag that is set after joining, when the JoinedRoom event has already passed.
    // Outside a room nothing is sent, as that event will announce later. Clearing the flag sends
    // nothing.
    if (bot && client_.InRoom()) Announce({});
}

bool CRBotRoster::IsBot(int32_t number) const {
    if (number <= 0) return false;
    // Announcements go to the other players, so the local number is answered from the flag and not
    // from the set. The check above comes first, so IsBot(0) is false even on a bot's device.
    if (self_ && number == client_.LocalNumber()) return true;
    return bots_.count(number) != 0;
}

void CRBotRoster::OnEvent(const tv::net::ClientEvent& e) {
    using Kind = tv::net::ClientEvent::Kind;
    switch (e.kind) {
        case Kind::JoinedRoom:
            // Player numbers belong to one room: number 3 marked in the last room may be a
            // different player here.
            bots_.clear();
            if (self_) Announce({});
            break;
        case Kind::PlayerEntered:
            // A late joiner hears it from each bot itself.
            if (self_) Announce({e.number});
            break;
        case Kind::PlayerLeft:
            // Erasing a number that was never marked is harmless.
            bots_.erase(e.number);
            break;
        case Kind::LeftRoom:
        case Kind::Disconnected:
            bots_.clear();
            break;
        default:
            break;
    }
}

// An empty set stands for everyone else in the room; otherwise the call goes just to the listed
// numbers. The result of the call is dropped, so a failed send is not retried here.
void CRBotRoster::Announce(const std::set<int32_t>& to) {
    if (to.empty()) {
        (void)client_.Call(kViewId, kMethod, {}, tv::net::Target::Others);
        return;
    }
    (void)client_.Call(kViewId, kMethod, {}, tv::net::Target::Listed, std::vector<int32_t>(to.begin(), to.end()));
}
