/*
 * Builds the relay's settings from JSON text laid over a base that the caller supplies.
 * LoadRelayConfig reads the file and hands its text to ParseRelayConfig, which fills its own copy
 * of the base through three typed readers. A missing key leaves the base value, and an unknown key
 * is ignored. Range checks follow on the merged result, so a bad base value fails too. On failure
 * the caller gets a message and no settings.
 */
#include "server/RelayConfig.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tv::relay {
namespace {

using nlohmann::json;

// Reads one unsigned key into `out` when present; false when the value is of the wrong kind or too large.
template <class U>
bool ReadUnsigned(const json& j, const char* key, U& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Compared at 64 bits before the cast, since narrowing first would wrap: 65536 put into a
    // 16-bit field would become 0 and pass. Numbers such as -1 or 2.0 are not of the unsigned kind
    // and are refused too.
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() > std::numeric_limits<U>::max()) {
        error = std::string("config key \"") + key + "\" must be an unsigned integer in range";
        return false;
    }
    out = static_cast<U>(it->get<std::uint64_t>());
    return true;
}

bool ReadPositive(const json& j, const char* key, double& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Whole numbers count as well, so 5 is read as 5.0; zero is refused.
    if (!it->is_number() || it->get<double>() <= 0) {
        error = std::string("config key \"") + key + "\" must be a positive number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool ReadText(const json& j, const char* key, std::string& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        error = std::string("config key \"") + key + "\" must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

tv::Result<RelayConfig> ParseRelayConfig(std::string_view text, RelayConfig c) {
    // The false turns off exceptions, so malformed text comes back as a discarded value and ends
    // in an ordinary failure.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return tv::Fail("relay config is not a JSON object");
    std::string e;
    const json empty = json::object();
    // Without a "limits" key the readers search an empty object, find nothing and keep the base
    // limits.
    const json& l = j.contains("limits") ? j["limits"] : empty;
    if (!l.is_object()) return tv::Fail("config key \"limits\" must be an object");
    RelayLimits& r = c.limits;
    // The chain stops at the first bad key, so e names that one. Keys before it are already
    // written to c, but c is dropped on failure.
    bool ok =
        ReadText(j, "address", c.address, e) && ReadUnsigned(j, "port", c.port, e) &&
        ReadText(j, "region", c.region, e) && ReadUnsigned(j, "max_peers", c.maxPeers, e) &&
        ReadUnsigned(j, "lobby_push_interval_ms", c.lobbyPushIntervalMs, e) &&
        ReadUnsigned(l, "max_message_bytes", r.wire.maxMessage, e) &&
        ReadUnsigned(l, "max_text", r.wire.maxText, e) && ReadUnsigned(l, "max_args", r.wire.maxArgs, e) &&
        ReadUnsigned(l, "max_list", r.wire.maxList, e) && ReadUnsigned(l, "max_props", r.wire.maxProps, e) &&
        ReadUnsigned(l, "rooms_per_minute", r.roomsPerMinute, e) &&
        ReadUnsigned(l, "peers_per_address", r.peersPerAddress, e) &&
        ReadPositive(l, "messages_per_second", r.messagesPerSecond, e) &&
        ReadPositive(l, "message_burst", r.messageBurst, e) &&
        ReadUnsigned(l, "peer_timeout_ms", r.peerTimeoutMs, e) &&
        ReadUnsigned(l, "max_room_players", r.maxRoomPlayers, e) &&
        ReadUnsigned(l, "max_rooms", r.maxRooms, e);
    if (!ok) return tv::Fail(e);
    if (c.maxPeers == 0 || c.maxPeers > 4095) return tv::Fail("config key \"max_peers\" must be 1 to 4095");
    if (c.tickUs > 100000) return tv::Fail("config key \"tick_us\" must be at most 100000");
    if (r.peerTimeoutMs < 200) return tv::Fail("config key \"peer_timeout_ms\" must be at least 200");
    if (r.wire.maxMessage < 64) return tv::Fail("config key \"max_message_bytes\" must be at least 64");
    return c;
}

tv::Result<RelayConfig> LoadRelayConfig(const std::string& path, RelayConfig base) {
    std::ifstream in(path);
    if (!in) return tv::Fail("cannot read relay config " + path);
    std::stringstream ss;
    // An empty file yields empty text, which the parser then refuses as not being a JSON object.
    ss << in.rdbuf();
    auto parsed = ParseRelayConfig(ss.str(), std::move(base));
    if (!parsed) return tv::Fail(path + ": " + parsed.error());
    return parsed;
}

}  // namespace tv::relay
