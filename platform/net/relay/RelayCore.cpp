/*
 * Applies the relay's rules to connect, packet and disconnect events and answers through
 * RelayOutput. A packet passes the peer's token bucket, the size check and the decoder before
 * reaching the Handle overload for its type; until a peer has said hello, no other message is
 * accepted. A greeted peer is either in its lobby's waiting set or in one room, and Enter and
 * Leave move it between the two while keeping the room, the peer and the lobby in step. Both mark
 * the lobby dirty, and Flush later sends the changed lists to those waiting. Times come in as
 * arguments and must never run backwards, since they are subtracted unsigned.
 */
#include "platform/net/relay/RelayCore.h"

#include <fmt/format.h>
#include <algorithm>

namespace tv::relay {

// Owned by its lobby's map and pointed to by the Peers inside it. It exists only while it has
// players: the creator enters at once and the last one to leave erases it.
struct RelayCore::Room {
    std::string name;
    std::string version;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    net::Props props;
    std::vector<std::string> lobbyKeys;
    std::int32_t nextNumber = 1;  // numbers are never reused while the room lives
    std::map<std::int32_t, PeerId> players;
    // The map is ordered and numbers only grow, so the master is whoever has been in the room
    // longest. Numbers start at 1, which leaves 0 to mean nobody.
    std::int32_t Master() const { return players.empty() ? 0 : players.begin()->first; }
};

// Made on demand by LobbyOf, one per game version, and kept for the life of the core.
struct RelayCore::Lobby {
    std::map<std::string, std::unique_ptr<Room>> rooms;  // by name; the list goes out in name order
    std::set<PeerId> waiting;                            // peers of this version outside any room
    // Set when a room gains or loses a player; anyDirty_ is set along with it so that Flush can
    // return early without a walk.
    bool dirty = false;
};

struct RelayCore::Peer {
    PeerId id = 0;
    std::string address;
    std::string host;
    bool greeted = false;
    std::string version;
    std::string nickname;
    // Null outside a room, and then `number` is 0.
    Room* room = nullptr;
    std::int32_t number = 0;
    double tokens = 0;
    std::uint64_t refillMs = 0;
    // Times of the rooms this peer created, oldest first; old ones are pruned only when it asks
    // for another.
    std::deque<std::uint64_t> createdMs;
};

namespace {

std::string HostOf(const std::string& address) {
    auto colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

}  // namespace

RelayCore::RelayCore(RelayConfig config, RelayOutput& output, LogFn log)
    : config_(std::move(config)), out_(output), log_(std::move(log)) {
    // An empty function would throw when called, so a silent one takes its place and no call site
    // has to test it.
    if (!log_) log_ = [](std::string_view) {};
}

// Defined here because the header only declares Peer, Room and Lobby, and unique_ptr needs the
// full types to delete them.
RelayCore::~RelayCore() = default;

std::size_t RelayCore::PeerCount() const {
    return peers_.size();
}

std::size_t RelayCore::RoomCount() const {
    std::size_t n = 0;
    for (const auto& [v, lobby] : lobbies_) n += lobby->rooms.size();
    return n;
}

// The id must not be in use, or a live Peer would be overwritten without leaving its room. It must
// not be 0 either, which SendToRoom takes as "leave nobody out".
bool RelayCore::OnConnect(PeerId id, const std::string& address, std::uint64_t nowMs) {
    std::string host = HostOf(address);
    int& count = perAddress_[host];
    if (static_cast<std::uint32_t>(count) >= config_.limits.peersPerAddress) {
        ++counters_.refusedPeers;
        log_(fmt::format("peer dropped for abuse peer={} address={} reason=too many peers from address", id,
                         address));
        // The lookup above creates an entry for a new host. With a limit of 0 even the first peer
        // is refused, and the entry must not stay behind.
        if (count == 0) perAddress_.erase(host);
        return false;
    }
    ++count;
    auto p = std::make_unique<Peer>();
    p->id = id;
    p->address = address;
    p->host = std::move(host);
    // A new peer starts with a full bucket.
    p->tokens = config_.limits.messageBurst;
    p->refillMs = nowMs;
    peers_[id] = std::move(p);
    ++counters_.connects;
    log_(fmt::format("connect peer={} address={}", id, address));
    return true;
}

void RelayCore::OnDisconnect(PeerId id, bool timedOut) {
    // A peer dropped for abuse is already gone from the map, so a later report about it is ignored
    // and not counted twice.
    if (!peers_.count(id)) return;
    if (timedOut) ++counters_.timeouts;
    Remove(id, timedOut ? "timeout" : "closed");
}

// Leave and the waiting set need the Peer's fields, so its own entry is erased last. References to
// the Peer are dead afterwards.
void RelayCore::Remove(PeerId id, const char* why) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Peer& p = *it->second;
    Leave(p, false);
    // A peer that never said hello has no version, and LobbyOf would create a lobby for it.
    if (p.greeted) LobbyOf(p.version).waiting.erase(id);
    if (--perAddress_[p.host] <= 0) perAddress_.erase(p.host);
    ++counters_.disconnects;
    log_(fmt::format("disconnect peer={} address={} reason={}", id, p.address, why));
    peers_.erase(it);
}

// Destroys `p`, so callers must return at once. The id is copied first because Drop needs it after
// Remove.
void RelayCore::DropForAbuse(Peer& p, const char* why, std::uint32_t reason) {
    PeerId id = p.id;
    log_(fmt::format("peer dropped for abuse peer={} address={} reason={}", id, p.address, why));
    Remove(id, why);
    out_.Drop(id, reason);
}

void RelayCore::OnPacket(PeerId id, std::span<const std::uint8_t> data, std::uint64_t nowMs) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Peer& p = *it->second;
    ++counters_.packetsIn;

    const RelayLimits& lim = config_.limits;
    // Refills for the time passed, capped at the burst. With the defaults of 60 per second and
    // 120, a pause of 500 ms adds 30 tokens; 120 messages in one millisecond pass and the next one
    // drops the peer.
    p.tokens = std::min(lim.messageBurst, p.tokens + (nowMs - p.refillMs) * lim.messagesPerSecond / 1000.0);
    p.refillMs = nowMs;
    if (p.tokens < 1.0) {
        ++counters_.rateLimited;
        DropForAbuse(p, "message rate", net::kReasonRateLimit);
        return;
    }
    // Paid before size and content are looked at, so oversized and malformed packets use up the
    // allowance too.
    p.tokens -= 1.0;

    // Oversized and undecodable packets are counted and ignored; the peer stays connected.
    if (data.size() > lim.wire.maxMessage) {
        ++counters_.oversized;
        return;
    }
    auto decoded = net::Decode(data, lim.wire);
    if (!decoded) {
        ++counters_.malformed;
        return;
    }
    net::Message& m = decoded.value();
    if (!p.greeted) {
        if (auto* hello = std::get_if<net::Hello>(&m)) {
            Handle(p, std::move(*hello));
        } else {
            ++counters_.malformed;
            DropForAbuse(p, "no handshake", net::kReasonBadHandshake);
        }
        return;
    }
    std::visit(
        [&](auto&& msg) {
            using T = std::decay_t<decltype(msg)>;
            // Only room creation needs the time, for its per-minute limit.
            if constexpr (std::is_same_v<T, net::CreateRoom>) {
                Handle(p, std::move(msg), nowMs);
            } else if constexpr (std::is_same_v<T, net::SetNickname> || std::is_same_v<T, net::ListRooms> ||
                                 std::is_same_v<T, net::JoinRoom> || std::is_same_v<T, net::LeaveRoom> ||
                                 std::is_same_v<T, net::SendCall>) {
                Handle(p, std::move(msg));
            } else {
                ++counters_.malformed;  // a relay-to-client message or a second hello
            }
        },
        std::move(m));
}

RelayCore::Lobby& RelayCore::LobbyOf(const std::string& version) {
    auto& slot = lobbies_[version];
    if (!slot) slot = std::make_unique<Lobby>();
    return *slot;
}

void RelayCore::SendTo(const Peer& p, const net::Message& m) {
    ++counters_.packetsOut;
    out_.Send(std::span<const PeerId>(&p.id, 1), net::Encode(m), true);
}

// Encodes once for all recipients. An `except` of 0 leaves nobody out.
void RelayCore::SendToRoom(const Room& room, const net::Message& m, PeerId except, bool reliable) {
    std::vector<PeerId> to;
    to.reserve(room.players.size());
    for (const auto& [number, peer] : room.players)
        if (peer != except) to.push_back(peer);
    if (to.empty()) return;
    counters_.packetsOut += to.size();
    out_.Send(to, net::Encode(m), reliable);
}

net::RoomList RelayCore::ListFor(const Lobby& lobby) const {
    // Clients refuse lists past their limits, so a few rooms with huge properties must not be able
    // to take the list away from everyone: what does not fit is left off.
    const net::Limits client = net::ClientSideLimits();
    std::size_t bytes = net::kFrameHeaderSize + 2;
    net::RoomList list;
    for (const auto& [name, room] : lobby.rooms) {
        if (!room->visible) continue;
        // Hidden rooms were skipped above and do not use up this count.
        if (list.rooms.size() >= client.maxRooms) break;
        std::size_t entry = name.size() + 12;
        // Adds up all properties, though only those named in lobbyKeys are sent, so the sum leans
        // high. A room "arena" with map=dust counts 5 + 12 + 3 + 4 + 4 = 28 bytes.
        for (const auto& kv : room->props) entry += kv.first.size() + kv.second.size() + 4;
        // Stops at the first room that does not fit, even if a later one is smaller, so the list
        // is always an unbroken run in name order.
        if (bytes + entry > client.maxMessage) break;
        bytes += entry;
        net::RoomEntry e;
        e.name = name;
        e.players = static_cast<std::uint16_t>(room->players.size());
        e.maxPlayers = room->maxPlayers;
        e.open = room->open;
        e.visible = room->visible;
        for (const auto& kv : room->props)
            if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), kv.first) != room->lobbyKeys.end())
                e.lobbyProps.push_back(kv);
        list.rooms.push_back(std::move(e));
    }
    return list;
}

void RelayCore::Flush(std::uint64_t nowMs) {
    // Changes inside the interval stay marked for a later call. After a push at 1000 ms with an
    // interval of 500, a change at 1200 goes out with the first Flush at 1500 or later.
    if (!anyDirty_ || nowMs - lastPushMs_ < config_.lobbyPushIntervalMs) return;
    lastPushMs_ = nowMs;
    anyDirty_ = false;
    for (auto& [version, lobby] : lobbies_) {
        if (!lobby->dirty) continue;
        lobby->dirty = false;
        // The mark can be cleared with nobody waiting, because a peer gets a fresh list whenever
        // it says hello or leaves a room.
        if (lobby->waiting.empty()) continue;
        std::vector<PeerId> to(lobby->waiting.begin(), lobby->waiting.end());
        counters_.packetsOut += to.size();
        out_.Send(to, net::Encode(ListFor(*lobby)), true);
    }
}

void RelayCore::Handle(Peer& p, net::Hello&& m) {
    if (m.protocol != net::kProtocolVersion) {
        DropForAbuse(p, "protocol version", net::kReasonVersionMismatch);
        return;
    }
    p.greeted = true;
    p.version = std::move(m.gameVersion);
    p.nickname = std::move(m.nickname);
    log_(fmt::format("hello peer={} version={} nickname={}", p.id, p.version, p.nickname));
    SendTo(p, net::Welcome{net::kProtocolVersion, config_.region});
    Lobby& lobby = LobbyOf(p.version);
    // From here on the peer receives pushes; the list sent next covers the time until the first
    // one. A hello changes no room, so nothing is marked dirty.
    lobby.waiting.insert(p.id);
    SendTo(p, ListFor(lobby));
}

void RelayCore::Handle(Peer& p, net::SetNickname&& m) {
    p.nickname = std::move(m.nickname);
    // The sender gets the notice as well, as its confirmation.
    if (p.room) SendToRoom(*p.room, net::NicknameChanged{{p.number, p.nickname}}, 0);
}

void RelayCore::Handle(Peer& p, net::ListRooms&&) {
    SendTo(p, ListFor(LobbyOf(p.version)));
}

void RelayCore::Handle(Peer& p, net::CreateRoom&& m, std::uint64_t nowMs) {
    auto fail = [&](std::uint16_t code, std::string text) {
        ++counters_.createFailed;
        SendTo(p, net::CreateFailed{{code, std::move(text)}});
    };
    const RelayLimits& lim = config_.limits;
    if (p.room) return fail(net::kAlreadyInRoom, "already in a room");
    if (m.name.empty()) return fail(net::kInvalidRequest, "room name is empty");
    // 0 passes and later becomes the relay's own limit.
    if (m.maxPlayers > lim.maxRoomPlayers) return fail(net::kInvalidRequest, "player limit too high");
    Lobby& lobby = LobbyOf(p.version);
    if (lobby.rooms.count(m.name)) return fail(net::kRoomExists, "a room with this name already exists");
    while (!p.createdMs.empty() && nowMs - p.createdMs.front() >= 60000) p.createdMs.pop_front();
    // Times 60000 ms old or older have just been removed, so the size is the number of rooms made
    // in the last minute. Failed attempts are not in it, as the time is recorded only after every
    // check.
    if (p.createdMs.size() >= lim.roomsPerMinute) return fail(net::kTooManyRooms, "too many rooms created");
    if (lobby.rooms.size() >= lim.maxRooms) return fail(net::kTooManyRooms, "the relay has no room left");
    p.createdMs.push_back(nowMs);

    auto room = std::make_unique<Room>();
    room->name = m.name;
    room->version = p.version;
    room->maxPlayers = m.maxPlayers == 0 ? lim.maxRoomPlayers : m.maxPlayers;
    room->open = m.open;
    room->visible = m.visible;
    for (auto& kv : m.props) {  // a key given twice keeps its last value
        auto same = std::find_if(room->props.begin(), room->props.end(),
                                 [&](const auto& e) { return e.first == kv.first; });
        if (same != room->props.end())
            same->second = std::move(kv.second);
        else
            room->props.push_back(std::move(kv));
    }
    room->lobbyKeys = std::move(m.lobbyKeys);
    // Taken before the pointer moves into the map; the Room itself stays where it is, so the
    // reference holds.
    Room& r = *room;
    lobby.rooms[m.name] = std::move(room);
    ++counters_.roomsCreated;
    log_(
        fmt::format("room created name={} version={} max={} peer={}", r.name, r.version, r.maxPlayers, p.id));
    // Sends the creator the Joined message, which is also the reply to a successful create.
    Enter(p, r);
}

void RelayCore::Handle(Peer& p, net::JoinRoom&& m) {
    auto fail = [&](std::uint16_t code, std::string text) {
        ++counters_.joinFailed;
        SendTo(p, net::JoinFailed{{code, std::move(text)}});
    };
    // `visible` is not checked: a hidden room is left out of lists but can be joined by name.
    if (p.room) return fail(net::kAlreadyInRoom, "already in a room");
    Lobby& lobby = LobbyOf(p.version);
    auto it = lobby.rooms.find(m.name);
    if (it == lobby.rooms.end()) return fail(net::kRoomNotFound, "room not found");
    Room& room = *it->second;
    if (!room.open) return fail(net::kRoomClosed, "room is closed");
    if (room.players.size() >= room.maxPlayers) return fail(net::kRoomFull, "room is full");
    Enter(p, room);
}

// The callers have checked that the peer is in no room and that there is a place for it.
void RelayCore::Enter(Peer& p, Room& room) {
    Lobby& lobby = LobbyOf(p.version);
    lobby.waiting.erase(p.id);
    p.room = &room;
    p.number = room.nextNumber++;
    // Must come before the Joined message is filled in, so that the newcomer is in its own player
    // list and the first player finds itself as master.
    room.players[p.number] = p.id;
    SendToRoom(room, net::PlayerEntered{{p.number, p.nickname}}, p.id);

    net::Joined j;
    j.room = room.name;
    j.maxPlayers = room.maxPlayers;
    j.open = room.open;
    j.visible = room.visible;
    j.props = room.props;
    j.localNumber = p.number;
    j.masterNumber = room.Master();
    // at() relies on every player having a live Peer, which holds because Remove calls Leave
    // before erasing one.
    for (const auto& [number, peer] : room.players) j.players.push_back({number, peers_.at(peer)->nickname});
    SendTo(p, j);
    lobby.dirty = anyDirty_ = true;
}

void RelayCore::Leave(Peer& p, bool tellPeer) {
    if (!p.room) return;
    Room& room = *p.room;
    Lobby& lobby = LobbyOf(room.version);
    // Read before the erase, to tell afterwards whether the master was the one who left.
    std::int32_t master = room.Master();
    room.players.erase(p.number);
    p.room = nullptr;
    std::int32_t number = p.number;
    p.number = 0;
    if (room.players.empty()) {
        ++counters_.roomsClosed;
        log_(fmt::format("room closed name={} version={}", room.name, room.version));
        std::string name = room.name;  // the key must outlive the erase
        // Destroys the Room, so `room` must not be used past this point.
        lobby.rooms.erase(name);
    } else {
        SendToRoom(room, net::PlayerLeft{number}, 0);
        // If 1 leaves a room of 1, 3 and 4, the others hear that 1 left and then that 3 is master.
        // If 4 leaves, the master stays and only the first message goes out.
        if (number == master) SendToRoom(room, net::MasterChanged{room.Master()}, 0);
    }
    lobby.dirty = anyDirty_ = true;
    // False when the connection itself is going away, since there is nobody left to answer.
    if (tellPeer) {
        SendTo(p, net::LeftRoom{});
        lobby.waiting.insert(p.id);
        SendTo(p, ListFor(lobby));
    }
}

void RelayCore::Handle(Peer& p, net::LeaveRoom&&) {
    Leave(p, true);
}

void RelayCore::Handle(Peer& p, net::SendCall&& m) {
    if (!p.room) return;
    const Room& room = *p.room;
    std::vector<PeerId> to;
    switch (m.target) {
        case net::Target::Others:
        // All includes the sender, which then gets its own call back through the relay.
        case net::Target::All:
            for (const auto& [number, peer] : room.players)
                if (m.target == net::Target::All || peer != p.id) to.push_back(peer);
            break;
        case net::Target::Listed:
            // unique() removes only neighbours, hence the sort: 3, 1, 3 becomes 1, 3 and player 3
            // gets the call once.
            std::sort(m.players.begin(), m.players.end());
            m.players.erase(std::unique(m.players.begin(), m.players.end()), m.players.end());
            for (std::int32_t number : m.players) {
                auto it = room.players.find(number);
                // Numbers not in the room are skipped, as a player may have left while the call
                // was on its way.
                if (it != room.players.end()) to.push_back(it->second);
            }
            break;
    }
    if (to.empty()) return;
    // The sender's number comes from the relay's own record, not from the message, so a client
    // cannot call in another player's name.
    net::CallDelivery d{p.number, m.viewId, std::move(m.method), std::move(m.args)};
    counters_.packetsOut += to.size();
    counters_.callsDelivered += to.size();
    out_.Send(to, net::Encode(d), m.reliable);
}

}  // namespace tv::relay
