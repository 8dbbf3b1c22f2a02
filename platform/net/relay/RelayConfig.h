#pragma once
// The relay's settings: where it listens, which region it serves and the limits it enforces.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/net/protocol/Protocol.h"

namespace tv::relay {

struct RelayLimits {
    net::Limits wire;  // bounds on what a client may send
    std::uint32_t roomsPerMinute = 10;
    std::uint32_t peersPerAddress = 16;
    double messagesPerSecond = 60.0;  // token bucket refill
    double messageBurst = 120.0;      // token bucket size
    std::uint32_t peerTimeoutMs = 10000;
    std::uint16_t maxRoomPlayers = 16;
    std::uint32_t maxRooms = 1000;  // per game version
};

struct RelayConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 5055;  // 0 picks a free port
    std::string region = "us";
    std::uint32_t maxPeers = 4000;
    // Room list changes are coalesced this long: every push goes to every peer in the lobby.
    std::uint32_t lobbyPushIntervalMs = 500;
    // Shortest time between two service passes; a pass costs time for every peer, busy or not.
    std::uint32_t tickUs = 1000;
    RelayLimits limits;
};

// Reads a JSON config over `base`; keys that are absent keep their value. Unknown keys and values
// out of their range are refused, naming the key.
tv::Result<RelayConfig> ParseRelayConfig(std::string_view json, RelayConfig base = {});
tv::Result<RelayConfig> LoadRelayConfig(const std::string& path, RelayConfig base = {});
// Every key of the file with what it does, its default and its range, one per line.
std::string RelayConfigHelp();

}  // namespace tv::relay
