/*
 * Turns JSON text into a RelayConfig and prints the help for the same keys, both driven by one
 * table built in Keys(). Each entry carries its range, a reader that checks a value before storing
 * it, and a printer for the help. Parsing first refuses unknown names on both levels, then walks
 * the table and applies the keys that are present to a private copy of the base. The first error
 * ends the parse, and each layer puts its own context in front: the reader says what is wrong, the
 * parser adds the key and the loader adds the path.
 */
#include "platform/net/relay/RelayConfig.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <type_traits>
#include <vector>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonText.h"

namespace tv::relay {
namespace {

using nlohmann::json;

// One key of the file: where it lives, its range, how it is read and shown.
struct Key {
    // Kept as a bare pointer, so it must be a string literal or something else that outlives the
    // table.
    const char* name;
    bool inLimits;  // under "limits"
    std::string range;
    const char* help;
    // Returns an error without the key's name, since ParseRelayConfig puts that in front.
    std::function<Result<void>(RelayConfig&, const json&)> read;
    std::function<std::string(RelayConfig)> show;  // a copy: the getters hand out references
};

// The name as errors and help show it, such as "limits.max_rooms" or plain "port".
std::string Where(const Key& k) { return std::string(k.inLimits ? "limits." : "") + k.name; }

// `get` must return a reference to the field, because the reader writes through it and the printer
// reads through it. `hi` must fit the field's type: the value is narrowed by a cast that would cut
// off higher bits without a word.
template <class Get>
Key Whole(const char* name, bool inLimits, std::uint64_t lo, std::uint64_t hi, Get get, const char* help) {
    std::string range = fmt::format("{} to {}", lo, hi);
    return {name, inLimits, range, help,
            [=](RelayConfig& c, const json& v) -> Result<void> {
                // The sign is tested before the value is read as unsigned, where -1 would wrap to
                // a huge number. A value written as 5.0 is a float to the JSON library and is
                // refused too.
                if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0) ||
                    v.get<std::uint64_t>() < lo || v.get<std::uint64_t>() > hi)
                    return Fail(fmt::format("must be a whole number from {}, not {}", range, v.dump()));
                auto& field = get(c);
                // decltype(field) is a reference type, so the reference has to be stripped before
                // it can be a cast target.
                field = static_cast<std::remove_reference_t<decltype(field)>>(v.get<std::uint64_t>());
                return {};
            },
            [=](RelayConfig c) { return fmt::format("{}", get(c)); }};
}

template <class Get>
Key Number(const char* name, bool inLimits, double lo, double hi, Get get, const char* help) {
    std::string range = fmt::format("{} to {}", lo, hi);
    return {name, inLimits, range, help,
            [=](RelayConfig& c, const json& v) -> Result<void> {
                // Whole numbers are welcome here, so 60 is read as 60.0. Finiteness needs its own
                // test because NaN compares false against both bounds and would slip through.
                if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
                    return Fail(fmt::format("must be a number from {}, not {}", range, v.dump()));
                get(c) = v.get<double>();
                return {};
            },
            [=](RelayConfig c) { return fmt::format("{}", get(c)); }};
}

template <class Get>
Key Text(const char* name, Get get, const char* help) {
    // Text keys exist at the top level only, hence the fixed false. The range text serves just the
    // help, as the reader words its own error.
    return {name, false, "a text", help,
            [=](RelayConfig& c, const json& v) -> Result<void> {
                if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64)
                    return Fail("must be a text of 1 to 64 characters, not " + v.dump());
                get(c) = v.get<std::string>();
                return {};
            },
            [=](RelayConfig c) { return "\"" + get(c) + "\""; }};
}

// The table order is also the order in which values are applied and in which help and error texts
// list the keys.
const std::vector<Key>& Keys() {
    // Built once, on first use. The getters spell out `-> auto&` because a plain lambda would
    // return a copy, and writes through it would never reach the config.
    static const std::vector<Key> keys = {
        Text("address", [](RelayConfig& c) -> auto& { return c.address; }, "IPv4 address to listen on"),
        Whole("port", false, 0, 65535, [](RelayConfig& c) -> auto& { return c.port; }, "UDP port, 0 for a free one"),
        Text("region", [](RelayConfig& c) -> auto& { return c.region; }, "region code served"),
        Whole("max_peers", false, 1, 4095, [](RelayConfig& c) -> auto& { return c.maxPeers; },
              "connections at once (ENet's limit is 4095)"),
        Whole("lobby_push_interval_ms", false, 10, 60000, [](RelayConfig& c) -> auto& { return c.lobbyPushIntervalMs; },
              "room list changes are coalesced this long"),
        Whole("tick_us", false, 100, 100000, [](RelayConfig& c) -> auto& { return c.tickUs; },
              "shortest time between two service passes"),
        Whole("max_message_bytes", true, 64, 1 << 20, [](RelayConfig& c) -> auto& { return c.limits.wire.maxMessage; },
              "largest message a client may send"),
        Whole("max_text", true, 1, 65535, [](RelayConfig& c) -> auto& { return c.limits.wire.maxText; },
              "longest text in a message"),
        Whole("max_args", true, 0, 255, [](RelayConfig& c) -> auto& { return c.limits.wire.maxArgs; },
              "arguments of a remote call"),
        Whole("max_list", true, 0, 4096, [](RelayConfig& c) -> auto& { return c.limits.wire.maxList; },
              "entries of a list argument"),
        Whole("max_props", true, 0, 255, [](RelayConfig& c) -> auto& { return c.limits.wire.maxProps; },
              "room properties"),
        Whole("rooms_per_minute", true, 1, 10000, [](RelayConfig& c) -> auto& { return c.limits.roomsPerMinute; },
              "rooms one peer may create per minute"),
        Whole("peers_per_address", true, 1, 1000000, [](RelayConfig& c) -> auto& { return c.limits.peersPerAddress; },
              "connections from one address"),
        Number("messages_per_second", true, 0.1, 100000, [](RelayConfig& c) -> auto& { return c.limits.messagesPerSecond; },
               "a peer's steady message rate"),
        Number("message_burst", true, 1, 1000000, [](RelayConfig& c) -> auto& { return c.limits.messageBurst; },
               "messages a peer may send at once"),
        Whole("peer_timeout_ms", true, 200, 600000, [](RelayConfig& c) -> auto& { return c.limits.peerTimeoutMs; },
              "a silent peer is dropped after this long"),
        Whole("max_room_players", true, 1, 255, [](RelayConfig& c) -> auto& { return c.limits.maxRoomPlayers; },
              "players of one room"),
        Whole("max_rooms", true, 1, 1000000, [](RelayConfig& c) -> auto& { return c.limits.maxRooms; },
              "rooms per game version"),
    };
    return keys;
}

std::string KnownKeys(bool inLimits) {
    // "limits" is accepted at the top level but has no table entry, so it is seeded by hand. The
    // top-level list thus starts "limits, address, port".
    std::string names = inLimits ? "" : "limits";
    for (const Key& k : Keys())
        if (k.inLimits == inLimits) names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

// Every key of `section` must be known; a misspelt one would silently keep its default.
Result<void> CheckNames(const json& section, bool inLimits) {
    for (auto it = section.begin(); it != section.end(); ++it) {
        bool known = !inLimits && it.key() == "limits";
        // The level has to match as well as the name: "port" inside "limits" is reported as
        // unknown key "limits.port".
        for (const Key& k : Keys()) known = known || (k.inLimits == inLimits && it.key() == k.name);
        if (!known)
            return Fail(fmt::format("unknown config key \"{}{}\"; the known {} are: {}", inLimits ? "limits." : "",
                                    it.key(), inLimits ? "limits" : "keys", KnownKeys(inLimits)));
    }
    return {};
}

}  // namespace

// `c` is the caller's base taken by value and overwritten key by key, so a failure halfway never
// leaves a half-changed config in the caller's hands.
tv::Result<RelayConfig> ParseRelayConfig(std::string_view text, RelayConfig c) {
    auto parsed = ParseJsonText(text);
    if (!parsed) return tv::Fail("relay config: " + parsed.error());
    const json& j = parsed.value();
    if (!j.is_object()) return tv::Fail("relay config must be a JSON object, not " + std::string(j.type_name()));
    // Stands in when "limits" is absent. It is a named object because `l` refers to it until the
    // end of the function.
    const json empty = json::object();
    // The contains() test must come first, as operator[] on a const json may not be used with a
    // missing key.
    const json& l = j.contains("limits") ? j["limits"] : empty;
    if (!l.is_object()) return tv::Fail("config key \"limits\" must be an object");
    // Names are checked on both levels before any value is read, so a misspelt key is reported
    // ahead of a bad value.
    if (auto r = CheckNames(j, false); !r) return tv::Fail(r.error());
    if (auto r = CheckNames(l, true); !r) return tv::Fail(r.error());
    for (const Key& k : Keys()) {
        const json& section = k.inLimits ? l : j;
        auto it = section.find(k.name);
        if (it == section.end()) continue;
        // With max_rooms set to 0 this gives: config key "limits.max_rooms" must be a whole number
        // from 1 to 1000000, not 0.
        if (auto r = k.read(c, *it); !r) return tv::Fail("config key \"" + Where(k) + "\" " + r.error());
    }
    return c;
}

tv::Result<RelayConfig> LoadRelayConfig(const std::string& path, RelayConfig base) {
    std::ifstream in(path);
    if (!in) return tv::Fail("cannot read relay config " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = ParseRelayConfig(ss.str(), std::move(base));
    if (!parsed) return tv::Fail(path + ": " + parsed.error());
    return parsed;
}

std::string RelayConfigHelp() {
    // Defaults are read from a default-constructed config, so the help follows the initialisers in
    // the header without a second list to maintain.
    const RelayConfig defaults;
    std::string out = "Config file keys (JSON; limits.* go in an object \"limits\"):\n";
    for (const Key& k : Keys())
        out += fmt::format("  {:<32} {} (default {}; {})\n", Where(k), k.help, k.show(defaults), k.range);
    return out;
}

}  // namespace tv::relay
