/*
 * Turns the words of a console command into calls on a Client, and client data into single lines
 * of text. RunNetCommand picks a branch by the first word, checks the values it was given and then
 * calls the client; bad input comes back as a failed Result whose text goes to the user. Remote
 * call arguments enter through ParseArg, and FormatArg writes received ones in the same
 * letter-and-colon form for CallLine. Nothing is kept here between calls.
 */
#include "platform/net/Commands.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>

namespace tv::net {
namespace {

// Gives one piece more than there are separators: "a,,b" yields "a", "" and "b", and an empty
// string yields one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto at = s.find(sep, start);
        // With no separator left, the count is huge and substr cuts it at the end of s, which
        // gives the last piece.
        out.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Succeeds when the whole string is one number that fits I. from_chars stops at the first
// character it cannot use, so for "7x" p falls short of the end and the call fails. Callers must
// not use out after a false.
template <class I>
bool ParseInt(const std::string& s, I& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

tv::Result<void> Usage(const char* usage) {
    return tv::Fail(std::string("usage: net ") + usage);
}

// A room is made for 1 to 20 players; 0 would quietly mean the relay's own limit.
constexpr int kMaxRoomPlayers = 20;

}  // namespace

tv::Result<Value> ParseArg(const std::string& w) {
    if (w.size() < 2 || w[1] != ':') return tv::Fail("argument \"" + w + "\" needs a kind: s: i: f: b: l:");
    std::string body = w.substr(2);
    switch (w[0]) {
        case 's':
            return Value(body);
        case 'i': {
            std::int64_t v;
            if (!ParseInt(body, v)) return tv::Fail("not an integer: " + body);
            return Value(v);
        }
        case 'f': {
            char* end = nullptr;
            float v = std::strtof(body.c_str(), &end);
            // strtof leaves end at the first unused character, the x in "1.5x". An empty body
            // leaves end on the terminator, which would look like success, so it is tested apart.
            if (body.empty() || *end != '\0') return tv::Fail("not a number: " + body);
            return Value(v);
        }
        case 'b':
            if (body == "true" || body == "True") return Value(true);
            if (body == "false" || body == "False") return Value(false);
            return tv::Fail("not a bool: " + body);
        case 'l':
            // Split would make one empty string out of an empty body; this keeps "l:" a list of no
            // items, while "l:a,b" has two.
            return Value(body.empty() ? std::vector<std::string>{} : Split(body, ','));
        default:
            return tv::Fail("unknown argument kind in \"" + w + "\"");
    }
}

// A type added to Value needs its own overload here and its own letter in ParseArg. A float prints
// in the shortest digits that read back as the same value, so 1.5 becomes "f:1.5".
std::string FormatArg(const Value& v) {
    struct {
        std::string operator()(const std::string& s) { return "s:" + s; }
        std::string operator()(std::int64_t i) { return fmt::format("i:{}", i); }
        std::string operator()(float f) { return fmt::format("f:{}", f); }
        std::string operator()(bool b) { return b ? "b:true" : "b:false"; }
        std::string operator()(const std::vector<std::string>& l) {
            return "l:" + fmt::format("{}", fmt::join(l, ","));
        }
    } f;
    return std::visit(f, v);
}

std::string StatusLine(const Client& c) {
    // Null outside a room; the line then shows "room=-" and "players=0/0", keeping its fields in
    // place for whoever parses it.
    const RoomState* r = c.Room();
    return fmt::format("state={} room={} player={} players={}/{} ping={}", StateName(c.State()),
                       r ? r->name : "-", c.LocalNumber(), r ? r->players.size() : 0, r ? r->maxPlayers : 0,
                       c.PingMs());
}

std::string RoomLine(const RoomEntry& room) {
    std::string line =
        fmt::format("{} {}/{} {}", room.name, room.players, room.maxPlayers, room.open ? "open" : "closed");
    for (const auto& [k, v] : room.lobbyProps) line += fmt::format(" {}={}", k, v);
    return line;
}

std::string CallLine(const RemoteCall& call) {
    std::vector<std::string> args;
    for (const auto& a : call.args) args.push_back(FormatArg(a));
    return fmt::format("call from={} view={} method={} args={}", call.sender, call.viewId, call.method,
                       fmt::join(args, " "));
}

tv::Result<void> RunNetCommand(Client& c, const std::vector<std::string>& a, const PrintFn& print) {
    if (a.empty()) return Usage("connect|create|join|leave|status|rooms|nick|call|disconnect ...");
    const std::string& verb = a[0];
    if (verb == "connect") {
        if (a.size() != 3) return Usage("connect REGION VERSION");
        if (!c.Regions().AddressFor(a[1])) return tv::Fail("unknown region \"" + a[1] + "\"");
        // A connect typed in another state leaves the preferred region alone; Connect still runs
        // and its result is the answer.
        if (c.State() == ConnectionState::Disconnected) c.SetPreferredRegion(a[1]);
        return c.Connect(a[2]);
    }
    if (verb == "create") {
        std::int64_t max = 0;
        if (a.size() < 3) return Usage("create NAME MAXPLAYERS [key=value...]");
        if (!ParseInt(a[2], max) || max < 1 || max > kMaxRoomPlayers)
            return tv::Fail(fmt::format("net create: MAXPLAYERS must be 1 to {}, not \"{}\"", kMaxRoomPlayers, a[2]));
        RoomOptions o;
        o.maxPlayers = static_cast<std::uint16_t>(max);
        for (std::size_t i = 3; i < a.size(); ++i) {
            // The first '=' ends the key, so "map=a=b" sets "map" to "a=b". "map=" sets an empty
            // value, and "=x" is refused for its empty key.
            auto eq = a[i].find('=');
            if (eq == std::string::npos || eq == 0)
                return tv::Fail("property \"" + a[i] + "\" is not key=value");
            o.props.emplace_back(a[i].substr(0, eq), a[i].substr(eq + 1));
            o.lobbyKeys.push_back(a[i].substr(0, eq));  // the game lists all its room properties
        }
        return c.CreateRoom(a[1], o);
    }
    if (verb == "join") {
        if (a.size() != 2) return Usage("join NAME");
        return c.JoinRoom(a[1]);
    }
    if (verb == "leave") {
        if (a.size() != 1) return Usage("leave");
        if (!c.InRoom()) return tv::Fail("not in a room");
        c.LeaveRoom();
        return {};
    }
    if (verb == "disconnect") {
        if (a.size() != 1) return Usage("disconnect");
        c.Disconnect();
        return {};
    }
    if (verb == "status") {
        if (a.size() != 1) return Usage("status");
        print(StatusLine(c));
        return {};
    }
    if (verb == "rooms") {
        if (a.size() != 1) return Usage("rooms");
        print(fmt::format("rooms={}", c.Rooms().size()));
        for (const auto& r : c.Rooms()) print(RoomLine(r));
        return {};
    }
    if (verb == "nick") {
        if (a.size() != 2) return Usage("nick NAME");
        c.SetNickname(a[1]);
        return {};
    }
    if (verb == "call") {
        std::int32_t view = 0;
        if (a.size() < 4 || !ParseInt(a[2], view)) return Usage("call others|all|N,N... VIEW METHOD ARG...");
        Target target = Target::Listed;
        std::vector<std::int32_t> players;
        if (a[1] == "others") {
            target = Target::Others;
        } else if (a[1] == "all") {
            target = Target::All;
        } else {
            // For "call 2,3 1 Hit s:abc" this fills players with 2 and 3, view is 1 and the
            // arguments start at word 4. "2,,3" fails, since its empty piece is not a number.
            for (const auto& n : Split(a[1], ',')) {
                std::int32_t number = 0;
                if (!ParseInt(n, number)) return tv::Fail("bad player number \"" + n + "\"");
                players.push_back(number);
            }
        }
        Args args;
        for (std::size_t i = 4; i < a.size(); ++i) {
            auto v = ParseArg(a[i]);
            // The first bad argument ends the command before the client is asked to send anything.
            if (!v) return tv::Fail(v.error());
            args.push_back(std::move(v.value()));
        }
        return c.Call(view, a[3], std::move(args), target, std::move(players));
    }
    return tv::Fail("unknown net command \"" + verb + "\"; 'help net' lists them");
}

}  // namespace tv::net
