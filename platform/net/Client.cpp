/*
 * Runs the client's side of the relay connection. Room requests test the state and send an encoded
 * message, but they change nothing locally; the room changes when the relay's answer comes back
 * through Poll, which decodes it and passes it to Handle. Handle updates the state first and then
 * tells the listeners, so a listener that calls back into the client sees the new situation.
 * Closing works the same way: Disconnect starts it, and Poll finishes it when the transport
 * reports the end.
 */
#include "platform/net/Client.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace tv::net {

// The switch has no default, so a compiler can warn when a new state lacks a name; the fallback
// serves values outside the enum.
const char* StateName(ConnectionState s) {
    switch (s) {
        case ConnectionState::Disconnected:
            return "disconnected";
        case ConnectionState::Connecting:
            return "connecting";
        case ConnectionState::Connected:
            return "connected";
        case ConnectionState::InRoom:
            return "in-room";
        case ConnectionState::Disconnecting:
            return "disconnecting";
    }
    return "?";
}

// Searches in order and returns the first match. The pointer leads into this object's props, so it
// must not be kept across a room change. Null means the key is absent, which differs from a key
// with an empty value.
const std::string* RoomState::Property(const std::string& key) const {
    for (const auto& [k, v] : props)
        if (k == key) return &v;
    return nullptr;
}

std::string Describe(const ClientEvent& e) {
    using K = ClientEvent::Kind;
    switch (e.kind) {
        case K::Connected:
            return "connected";
        case K::Disconnected:
            return fmt::format("disconnected reason={}", e.code);
        case K::RoomListUpdated:
            return "room-list";
        case K::JoinedRoom:
            return fmt::format("joined room={} number={}", e.text, e.number);
        case K::CreateFailed:
            return fmt::format("create-failed code={} message={}", e.code, e.text);
        case K::JoinFailed:
            return fmt::format("join-failed code={} message={}", e.code, e.text);
        case K::PlayerEntered:
            return fmt::format("player-entered number={} nickname={}", e.number, e.text);
        case K::PlayerLeft:
            return fmt::format("player-left number={} nickname={}", e.number, e.text);
        case K::MasterChanged:
            return fmt::format("master-changed number={}", e.number);
        case K::NicknameChanged:
            return fmt::format("nickname-changed number={} nickname={}", e.number, e.text);
        case K::LeftRoom:
            return "left-room";
    }
    return "?";
}

// ENet is the starting transport; installing another factory also turns off the automatic
// reconnect in Poll.
Client::Client() : factory_(ConnectEnet), regions_(RegionTable::Default()) {}

Client::~Client() = default;

// Success means only that an attempt has begun: the state stays Connecting until the relay's
// Welcome arrives through Poll. Members are assigned after both the address and the transport are
// obtained, so a failure leaves the client disconnected with its previous address and version. In
// any state but Disconnected, Disconnecting included, the call does nothing and reports success.
tv::Result<void> Client::Connect(const std::string& gameVersion) {
    if (state_ != ConnectionState::Disconnected) return {};
    auto address = regions_.AddressFor(region_);
    if (!address) return tv::Fail(address.error());
    auto transport = factory_(address.value(), options_);
    if (!transport) return tv::Fail(transport.error());
    transport_ = std::move(transport.value());
    address_ = address.value();
    version_ = gameVersion;
    // Kept apart from the preferred region, which may be changed while this connection lasts.
    connectedRegion_ = region_;
    state_ = ConnectionState::Connecting;
    return {};
}

// Polling must go on after this call: the transport is kept until its Disconnected event arrives,
// and only then is the state reset and the event emitted. The Disconnecting state also tells Poll
// that the end was asked for, so it does not reconnect.
void Client::Disconnect() {
    if (!transport_ || state_ == ConnectionState::Disconnecting || state_ == ConnectionState::Disconnected)
        return;
    state_ = ConnectionState::Disconnecting;
    transport_->Close();
}

// The address, version, nickname and listeners survive, because the reconnect in Poll relies on
// the first two and the others belong to the game rather than to a connection.
void Client::Reset() {
    transport_.reset();
    state_ = ConnectionState::Disconnected;
    rooms_.clear();
    room_ = {};
    localNumber_ = 0;
}

// The name is stored in any state; one set before the transport connects goes out in the Hello
// message.
void Client::SetNickname(std::string nickname) {
    nickname_ = std::move(nickname);
    if (IsConnected()) Send(net::SetNickname{nickname_});
}

void Client::RequestRoomList() {
    if (IsConnected()) Send(net::ListRooms{});
}

// Encodes the message and decodes it again under the default limits, discarding the result. A
// message that breaks them thus fails at the caller, with the decoder's error, instead of being
// sent.
tv::Result<void> Client::Check(const Message& m) const {
    auto decoded = Decode(Encode(m), Limits{});
    if (!decoded) return tv::Fail(decoded.error());
    return {};
}

tv::Result<void> Client::CreateRoom(const std::string& name, const RoomOptions& o) {
    // Being in a room is refused as well, so leave first and wait for LeftRoom. Success means the
    // request was sent; the outcome arrives as JoinedRoom or CreateFailed.
    if (state_ != ConnectionState::Connected)
        return tv::Fail("cannot create a room: not connected or in a room");
    net::CreateRoom m{name, o.maxPlayers, o.open, o.visible, o.props, o.lobbyKeys};
    auto ok = Check(m);
    if (!ok) return ok;
    Send(m);
    return {};
}

tv::Result<void> Client::JoinRoom(const std::string& name) {
    if (state_ != ConnectionState::Connected)
        return tv::Fail("cannot join a room: not connected or in a room");
    Send(net::JoinRoom{name});
    return {};
}

void Client::LeaveRoom() {
    // The room stays readable until the relay confirms with LeftRoom.
    if (InRoom()) Send(net::LeaveRoom{});
}

int Client::PingMs() const {
    return transport_ && IsConnected() ? transport_->RoundTripMs() : 0;
}

// Only sends: no handler runs from here, whatever the target. Handlers run when a delivery from
// the relay reaches Handle.
tv::Result<void> Client::Call(std::int32_t viewId, const std::string& method, Args args, Target target,
                              std::vector<std::int32_t> players, bool reliable) {
    if (!InRoom()) return tv::Fail("remote call \"" + method + "\" outside a room");
    SendCall m{target, std::move(players), reliable, viewId, method, std::move(args)};
    auto ok = Check(m);
    if (!ok) return ok;
    // The flag travels inside the message and also selects how the transport sends this packet.
    Send(m, reliable);
    return {};
}

void Client::Send(const Message& m, bool reliable) {
    if (transport_) transport_->Send(Encode(m), reliable);
}

// Ids count up from 1 and are not handed out again after an Unsubscribe, so an old id does not
// remove a newer listener.
int Client::Subscribe(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Client::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Because the loop walks a copy, a listener added during an event first hears the next one, and a
// listener removed during an event may still receive the current one.
void Client::Emit(ClientEvent e) {
    auto copy = listeners_;  // listeners may subscribe or leave from inside
    for (auto& [id, l] : copy) l(e);
}

void Client::Poll() {
    if (!transport_) return;
    inbox_.clear();
    transport_->Poll(inbox_);
    for (auto& ev : inbox_) {
        switch (ev.kind) {
            case TransportEvent::Kind::Connected:
                // A connected transport is not yet a connected client: Hello is sent while the
                // state is still Connecting, and Welcome completes the step.
                Send(Hello{kProtocolVersion, version_, nickname_});
                break;
            case TransportEvent::Kind::Received: {
                // A message that fails to decode is dropped alone; the connection and the rest of
                // the inbox carry on.
                auto m = Decode(ev.data, ClientSideLimits());
                if (!m) {
                    LogWarning("net: dropped a malformed message from the relay: " + m.error());
                    break;
                }
                Handle(std::move(m.value()));
                break;
            }
            case TransportEvent::Kind::Disconnected: {
                std::uint32_t reason = ev.reason;
                // Must be worked out before Reset, which sets the state to Disconnected and would
                // make this false every time. A failed attempt, still Connecting, does not count
                // as lost.
                bool lost = IsConnected() && (reason == kReasonShutdown || reason == kReasonNone);
                Reset();
                // Sent after the reset, so a listener may call Connect straight away. The state
                // test below then sees that attempt and does not start a second one.
                Emit({ClientEvent::Kind::Disconnected, 0, reason, {}});
                // The machine's relay lives in one of its games: when that game quits, a reconnect
                // reaches the relay another game hosts by then, or hosts it here.
                if (lost && !customFactory_ && address_ == "embedded" && state_ == ConnectionState::Disconnected) {
                    LogWarning("net: the machine's relay went away (the game hosting it quit); reconnecting");
                    // Only the connection is restored, using the region preferred now; the game
                    // has to join a room again once Connected arrives.
                    if (auto r = Connect(version_); !r) LogError("net: cannot reconnect: " + r.error());
                }
                return;  // the rest belonged to the closed connection
            }
        }
        if (!transport_) return;  // a listener disconnected
    }
}

// Picks the branch by the message's type at compile time. The state tests drop messages that no
// longer fit: after Disconnect, for instance, a late PlayerEntered is ignored because the state is
// no longer InRoom. Each return leaves only the visitor, so Poll continues with the next event.
void Client::Handle(Message&& msg) {
    using K = ClientEvent::Kind;
    auto nicknameOf = [this](std::int32_t number) {
        for (const auto& p : room_.players)
            if (p.number == number) return p.nickname;
        return std::string();
    };
    std::visit(
        [&](auto&& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Welcome>) {
                if (state_ != ConnectionState::Connecting) return;
                state_ = ConnectionState::Connected;
                Emit({K::Connected, 0, 0, {}});
            } else if constexpr (std::is_same_v<T, RoomList>) {
                rooms_ = std::move(m.rooms);
                Emit({K::RoomListUpdated, 0, 0, {}});
            } else if constexpr (std::is_same_v<T, Joined>) {
                if (state_ != ConnectionState::Connected) return;
                // Replaces the whole room, so nothing of an earlier one remains; the empty braces
                // are the player list, filled on the next line.
                room_ = {m.room, m.maxPlayers, m.open, m.visible, std::move(m.props), {}, m.masterNumber};
                for (auto& p : m.players) room_.players.push_back({p.number, std::move(p.nickname)});
                localNumber_ = m.localNumber;
                // Set before the event because Room, LocalNumber and Call all test for InRoom, and
                // a listener may use them at once.
                state_ = ConnectionState::InRoom;
                Emit({K::JoinedRoom, m.localNumber, 0, room_.name});
            } else if constexpr (std::is_same_v<T, CreateFailed>) {
                Emit({K::CreateFailed, 0, m.code, m.message});
            } else if constexpr (std::is_same_v<T, JoinFailed>) {
                Emit({K::JoinFailed, 0, m.code, m.message});
            } else if constexpr (std::is_same_v<T, PlayerEntered>) {
                if (!InRoom()) return;
                room_.players.push_back({m.player.number, m.player.nickname});
                // Keeps the list in number order: if 2 enters a room of 1 and 4, the list goes
                // from 1, 4, 2 to 1, 2, 4.
                std::sort(room_.players.begin(), room_.players.end(),
                          [](const Player& a, const Player& b) { return a.number < b.number; });
                Emit({K::PlayerEntered, m.player.number, 0, m.player.nickname});
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                if (!InRoom()) return;
                // Copied before the erase, since the event still needs the name of a player no
                // longer in the list.
                std::string nickname = nicknameOf(m.number);
                std::erase_if(room_.players, [&](const Player& p) { return p.number == m.number; });
                Emit({K::PlayerLeft, m.number, 0, nickname});
            } else if constexpr (std::is_same_v<T, MasterChanged>) {
                if (!InRoom()) return;
                room_.master = m.number;
                Emit({K::MasterChanged, m.number, 0, {}});
            } else if constexpr (std::is_same_v<T, NicknameChanged>) {
                if (!InRoom()) return;
                // A number not in the list changes nothing here, but the event is still emitted.
                for (auto& p : room_.players)
                    if (p.number == m.player.number) p.nickname = m.player.nickname;
                Emit({K::NicknameChanged, m.player.number, 0, m.player.nickname});
            } else if constexpr (std::is_same_v<T, LeftRoom>) {
                if (!InRoom()) return;
                room_ = {};
                localNumber_ = 0;
                // The transport stays open, so another room can be created or joined without
                // reconnecting.
                state_ = ConnectionState::Connected;
                Emit({K::LeftRoom, 0, 0, {}});
            } else if constexpr (std::is_same_v<T, CallDelivery>) {
                if (!InRoom()) return;
                // Calls go to the registered handlers rather than to listeners, in arrival order
                // with the room events around them.
                calls_.Dispatch({m.sender, m.viewId, {}, std::move(m.method), std::move(m.args)});
            } else {
                // Known message types that a client does not expect to receive end here; they are
                // logged and change no state.
                LogWarning(std::string("net: unexpected ") + MessageName(Message(std::move(m))) +
                           " from the relay");
            }
        },
        std::move(msg));
}

}  // namespace tv::net
