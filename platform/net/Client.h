#pragma once
// The game's client of the relay: the connection state machine, lobby and room operations,
// callbacks and remote calls. Poll() runs in the first phase of the device's frame; every callback
// and remote call reaches the game from inside it, on the device's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/net/Regions.h"
#include "platform/net/RemoteCalls.h"
#include "platform/net/Transport.h"
#include "platform/net/protocol/Protocol.h"

namespace tv::net {

enum class ConnectionState { Disconnected, Connecting, Connected, InRoom, Disconnecting };
const char* StateName(ConnectionState s);

struct Player {
    std::int32_t number = 0;
    std::string nickname;
};

struct RoomOptions {
    std::uint16_t maxPlayers = 0;
    bool visible = true;
    bool open = true;
    Props props;
    std::vector<std::string> lobbyKeys;  // which props the room list shows
};

struct RoomState {
    std::string name;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Props props;
    std::vector<Player> players;  // by number, the local player included
    std::int32_t master = 0;
    const std::string* Property(const std::string& key) const;
};

struct ClientEvent {
    enum class Kind {
        Connected,
        Disconnected,
        RoomListUpdated,
        JoinedRoom,
        CreateFailed,
        JoinFailed,
        PlayerEntered,
        PlayerLeft,
        MasterChanged,
        NicknameChanged,
        LeftRoom,
    };
    Kind kind;
    std::int32_t number = 0;  // the player concerned; the master's number for MasterChanged
    std::uint32_t code = 0;   // failure code, or disconnect reason
    std::string text;         // nickname, room name or failure message
};
// One line describing an event, e.g. "player-left number=2 nickname=bob".
std::string Describe(const ClientEvent& e);

class Client {
public:
    using Listener = std::function<void(const ClientEvent&)>;

    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void SetTransportFactory(TransportFactory factory) {
        factory_ = std::move(factory);
        customFactory_ = true;
    }
    void SetRegions(RegionTable regions) { regions_ = std::move(regions); }
    const RegionTable& Regions() const { return regions_; }
    // Takes effect on the next connect.
    void SetPreferredRegion(std::string region) { region_ = std::move(region); }
    const std::string& PreferredRegion() const { return region_; }
    void SetTimeoutMs(std::uint32_t ms) { options_.timeoutMs = ms; }

    // Harmless while connecting or connected: the request is ignored.
    tv::Result<void> Connect(const std::string& gameVersion);
    void Disconnect();

    ConnectionState State() const { return state_; }
    bool IsConnected() const {
        return state_ == ConnectionState::Connected || state_ == ConnectionState::InRoom;
    }
    bool InRoom() const { return state_ == ConnectionState::InRoom; }
    const std::string& GameVersion() const { return version_; }
    const std::string& ConnectedRegion() const { return connectedRegion_; }

    void SetNickname(std::string nickname);
    const std::string& Nickname() const { return nickname_; }

    void RequestRoomList();
    const std::vector<RoomEntry>& Rooms() const { return rooms_; }
    tv::Result<void> CreateRoom(const std::string& name, const RoomOptions& options);
    tv::Result<void> JoinRoom(const std::string& name);
    void LeaveRoom();

    // Null outside a room.
    const RoomState* Room() const { return InRoom() ? &room_ : nullptr; }
    std::int32_t LocalNumber() const { return InRoom() ? localNumber_ : 0; }
    std::int32_t MasterNumber() const { return InRoom() ? room_.master : 0; }
    int PingMs() const;

    tv::Result<void> Call(std::int32_t viewId, const std::string& method, Args args,
                          Target target = Target::Others, std::vector<std::int32_t> players = {},
                          bool reliable = true);

    // Returns an id for Unsubscribe.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);
    RemoteCalls& Calls() { return calls_; }

    // Pumps the transport and delivers what arrived.
    void Poll();

private:
    void Handle(Message&& m);
    void Emit(ClientEvent e);
    void Reset();
    void Send(const Message& m, bool reliable = true);
    tv::Result<void> Check(const Message& m) const;

    TransportFactory factory_;
    TransportOptions options_;
    RegionTable regions_;
    std::string region_ = "us";
    std::string connectedRegion_;
    std::string address_;         // of the current or last connection
    bool customFactory_ = false;  // tests' relays: no reconnecting on their behalf
    std::unique_ptr<Transport> transport_;
    ConnectionState state_ = ConnectionState::Disconnected;
    std::string version_;
    std::string nickname_;
    std::vector<RoomEntry> rooms_;
    RoomState room_;
    std::int32_t localNumber_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    RemoteCalls calls_;
    std::vector<TransportEvent> inbox_;
};

}  // namespace tv::net
