#pragma once
// The relay's rules, apart from any transport: lobbies per game version, rooms, player numbers,
// remote calls with the sender stamped, limits and counters. The ENet server and the in-process
// relay of the tests both drive this class, so they behave alike.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/protocol/Protocol.h"
#include "platform/net/relay/RelayConfig.h"

namespace tv::relay {

using PeerId = std::uint32_t;
using LogFn = std::function<void(std::string_view)>;

struct Counters {
    std::uint64_t connects = 0;
    std::uint64_t disconnects = 0;
    std::uint64_t timeouts = 0;
    std::uint64_t refusedPeers = 0;  // over the per-address limit
    std::uint64_t packetsIn = 0;
    std::uint64_t packetsOut = 0;  // one per recipient
    std::uint64_t callsDelivered = 0;
    std::uint64_t oversized = 0;
    std::uint64_t malformed = 0;
    std::uint64_t rateLimited = 0;  // peers dropped for flooding
    std::uint64_t roomsCreated = 0;
    std::uint64_t roomsClosed = 0;
    std::uint64_t createFailed = 0;
    std::uint64_t joinFailed = 0;
    std::uint64_t guardDropped = 0;  // raw datagrams refused before ENet saw them
};

// Where the core's answers go.
class RelayOutput {
public:
    virtual ~RelayOutput() = default;
    virtual void Send(std::span<const PeerId> peers, std::vector<std::uint8_t> frame, bool reliable) = 0;
    // The core has already forgotten the peer; the transport only closes it.
    virtual void Drop(PeerId peer, std::uint32_t reason) = 0;
};

class RelayCore {
public:
    RelayCore(RelayConfig config, RelayOutput& output, LogFn log);
    ~RelayCore();

    // False when the peer is refused (the core has logged it; the transport closes it).
    bool OnConnect(PeerId peer, const std::string& address, std::uint64_t nowMs);
    void OnPacket(PeerId peer, std::span<const std::uint8_t> data, std::uint64_t nowMs);
    void OnDisconnect(PeerId peer, bool timedOut);
    // Sends the room lists that changed, at most once per push interval.
    void Flush(std::uint64_t nowMs);

    Counters& Stats() { return counters_; }
    const RelayConfig& Config() const { return config_; }
    std::size_t PeerCount() const;
    std::size_t RoomCount() const;

private:
    struct Peer;
    struct Room;
    struct Lobby;

    void Handle(Peer& p, net::Hello&& m);
    void Handle(Peer& p, net::SetNickname&& m);
    void Handle(Peer& p, net::ListRooms&& m);
    void Handle(Peer& p, net::CreateRoom&& m, std::uint64_t nowMs);
    void Handle(Peer& p, net::JoinRoom&& m);
    void Handle(Peer& p, net::LeaveRoom&& m);
    void Handle(Peer& p, net::SendCall&& m);

    void Enter(Peer& p, Room& room);
    void Leave(Peer& p, bool tellPeer);
    void Remove(PeerId id, const char* why);
    void DropForAbuse(Peer& p, const char* why, std::uint32_t reason);
    void SendTo(const Peer& p, const net::Message& m);
    void SendToRoom(const Room& room, const net::Message& m, PeerId except, bool reliable = true);
    net::RoomList ListFor(const Lobby& lobby) const;
    Lobby& LobbyOf(const std::string& version);

    RelayConfig config_;
    RelayOutput& out_;
    LogFn log_;
    Counters counters_;
    std::unordered_map<PeerId, std::unique_ptr<Peer>> peers_;
    std::map<std::string, std::unique_ptr<Lobby>> lobbies_;  // by game version
    std::unordered_map<std::string, int> perAddress_;
    std::uint64_t lastPushMs_ = 0;
    bool anyDirty_ = false;
};

}  // namespace tv::relay
