#pragma once
// The wire protocol between the relay and its clients. One ENet packet carries one frame:
// a type byte, the payload length (u32, little endian) and the payload. Every length is checked
// against the limits before anything is allocated; decoding never throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Result.h"

namespace tv::net {

inline constexpr std::uint16_t kProtocolVersion = 1;
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kUnreliableChannel = 1;
inline constexpr std::size_t kChannelCount = 2;
inline constexpr std::size_t kFrameHeaderSize = 5;

struct Limits {
    std::uint32_t maxMessage = 16 * 1024;  // whole frame, header included
    std::uint16_t maxText = 4096;
    std::uint16_t maxArgs = 16;
    std::uint16_t maxList = 64;  // entries of a list of texts or of player numbers
    std::uint16_t maxProps = 16;
    std::uint16_t maxRooms = 1024;
    std::uint16_t maxPlayers = 255;
};

// What clients accept from the relay: room lists and joins are larger than anything a client sends.
inline Limits ClientSideLimits() {
    Limits l;
    l.maxMessage = 1024 * 1024;
    return l;
}

using Value = std::variant<std::string, std::int64_t, float, bool, std::vector<std::string>>;
using Args = std::vector<Value>;
using Props = std::vector<std::pair<std::string, std::string>>;

enum class Target : std::uint8_t { Others = 0, All = 1, Listed = 2 };

struct RoomEntry {
    std::string name;
    std::uint16_t players = 0;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Props lobbyProps;
    template <class F>
    void Fields(F&& f) {
        f(name), f(players), f(maxPlayers), f(open), f(visible), f(lobbyProps);
    }
};

struct PlayerEntry {
    std::int32_t number = 0;
    std::string nickname;
    template <class F>
    void Fields(F&& f) {
        f(number), f(nickname);
    }
};

// Client to relay.
struct Hello {
    std::uint16_t protocol = kProtocolVersion;
    std::string gameVersion;
    std::string nickname;
    template <class F>
    void Fields(F&& f) {
        f(protocol), f(gameVersion), f(nickname);
    }
};
struct SetNickname {
    std::string nickname;
    template <class F>
    void Fields(F&& f) {
        f(nickname);
    }
};
struct ListRooms {
    template <class F>
    void Fields(F&&) {}
};
struct CreateRoom {
    std::string name;
    std::uint16_t maxPlayers = 0;  // 0: no limit beyond the relay's
    bool open = true;
    bool visible = true;
    Props props;
    std::vector<std::string> lobbyKeys;  // which props the room list shows
    template <class F>
    void Fields(F&& f) {
        f(name), f(maxPlayers), f(open), f(visible), f(props), f(lobbyKeys);
    }
};
struct JoinRoom {
    std::string name;
    template <class F>
    void Fields(F&& f) {
        f(name);
    }
};
struct LeaveRoom {
    template <class F>
    void Fields(F&&) {}
};
struct SendCall {
    Target target = Target::Others;
    std::vector<std::int32_t> players;  // for Target::Listed
    bool reliable = true;
    std::int32_t viewId = 0;
    std::string method;
    Args args;
    template <class F>
    void Fields(F&& f) {
        f(target), f(players), f(reliable), f(viewId), f(method), f(args);
    }
};

// Relay to client.
struct Welcome {
    std::uint16_t protocol = kProtocolVersion;
    std::string region;
    template <class F>
    void Fields(F&& f) {
        f(protocol), f(region);
    }
};
struct RoomList {
    std::vector<RoomEntry> rooms;
    template <class F>
    void Fields(F&& f) {
        f(rooms);
    }
};
struct Joined {
    std::string room;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    Props props;
    std::int32_t localNumber = 0;
    std::int32_t masterNumber = 0;
    std::vector<PlayerEntry> players;  // the local player included
    template <class F>
    void Fields(F&& f) {
        f(room), f(maxPlayers), f(open), f(visible), f(props), f(localNumber), f(masterNumber), f(players);
    }
};
struct Failure {
    std::uint16_t code = 0;
    std::string message;
    template <class F>
    void Fields(F&& f) {
        f(code), f(message);
    }
};
struct CreateFailed : Failure {};
struct JoinFailed : Failure {};
struct PlayerEntered {
    PlayerEntry player;
    template <class F>
    void Fields(F&& f) {
        f(player);
    }
};
struct PlayerLeft {
    std::int32_t number = 0;
    template <class F>
    void Fields(F&& f) {
        f(number);
    }
};
struct MasterChanged {
    std::int32_t number = 0;
    template <class F>
    void Fields(F&& f) {
        f(number);
    }
};
struct NicknameChanged {
    PlayerEntry player;
    template <class F>
    void Fields(F&& f) {
        f(player);
    }
};
struct LeftRoom {
    template <class F>
    void Fields(F&&) {}
};
struct CallDelivery {
    std::int32_t sender = 0;  // stamped by the relay
    std::int32_t viewId = 0;
    std::string method;
    Args args;
    template <class F>
    void Fields(F&& f) {
        f(sender), f(viewId), f(method), f(args);
    }
};

// Failure codes of create and join answers.
enum FailureCode : std::uint16_t {
    kRoomExists = 1,
    kRoomNotFound = 2,
    kRoomFull = 3,
    kRoomClosed = 4,
    kInvalidRequest = 5,
    kTooManyRooms = 6,
    kAlreadyInRoom = 7,
    kNotConnected = 8,
};

// Disconnect reasons carried in ENet's disconnect data.
enum DisconnectReason : std::uint32_t {
    kReasonNone = 0,
    kReasonShutdown = 1,
    kReasonBadHandshake = 2,
    kReasonVersionMismatch = 3,
    kReasonRateLimit = 4,
    kReasonTooManyPeers = 5,
    kReasonMalformed = 6,
    kReasonClientQuit = 7,  // the client's own goodbye, as against a timeout
};

// The frame's type byte is the index in this variant plus one; append only.
using Message = std::variant<Hello, SetNickname, ListRooms, CreateRoom, JoinRoom, LeaveRoom, SendCall,
                             Welcome, RoomList, Joined, CreateFailed, JoinFailed, PlayerEntered, PlayerLeft,
                             MasterChanged, NicknameChanged, LeftRoom, CallDelivery>;

std::vector<std::uint8_t> Encode(const Message& message);
tv::Result<Message> Decode(std::span<const std::uint8_t> frame, const Limits& limits);

// Short name of a message type for logs and counters.
const char* MessageName(const Message& message);

}  // namespace tv::net
