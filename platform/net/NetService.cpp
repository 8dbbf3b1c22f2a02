/*
 * Gives a device its Client and connects that client to the log, the console and lockstep runs.
 * The constructor loads the region table and writes client events to the device's log. The "net"
 * command hands its words to RunNetCommand, apart from the wait verbs, which need the device
 * itself: Wait steps its frames until a state, a room or a log line appears. UseInProcessRelay
 * puts a group of devices on a relay in memory and steps it between their frames.
 */
#include "platform/net/NetService.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/Console.h"
#include "platform/core/Lockstep.h"
#include "platform/net/Commands.h"
#include "platform/net/InProcessRelay.h"

namespace tv::net {

NetService::NetService(tv::Device& device) {
    RegionTable regions = RegionTable::Find();
    if (!device.options().assetsDir.empty()) {
        auto own = RegionTable::Load((device.options().assetsDir / "net" / "regions.json").string());
        // If the table in the assets folder does not load, the one from Find stays in use.
        if (own) regions = own.value();
    }
    client_.SetRegions(std::move(regions));
    // Callbacks are written to the device's log, where scene tests and the console read them.
    client_.Subscribe([&device](const ClientEvent& e) {
        // Wait builds its search text from the same "net:" prefix, so the two must change
        // together. Room list updates are not logged and cannot be found by wait-log; wait-room
        // looks at the list itself.
        if (e.kind != ClientEvent::Kind::RoomListUpdated) device.log().Info("net: " + Describe(e));
    });
}

Client& NetClient() {
    return tv::Device::Current().Service<NetService>().client();
}

namespace {

// A headless run steps frames as fast as it can, faster than any network answers; the waits step
// frames in real time until the condition holds.
template <class Done>
tv::Result<void> WaitUntil(tv::Device& device, double seconds, Done done, const std::string& what) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so a wait of 0 seconds succeeds when it already
    // holds.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return tv::Fail(fmt::format("net wait: {} after {} s", what, seconds));
        device.Step();
        // At least 1 ms passes per frame, which leaves time for answers to arrive; a wait of 5 s
        // steps at most about 5000 frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

tv::Result<double> Seconds(const std::vector<std::string>& a, std::size_t index) {
    if (a.size() <= index) return 5.0;
    char* end = nullptr;
    double seconds = std::strtod(a[index].c_str(), &end);
    // strtod accepts "nan", and the negated range refuses it, since NaN fails both comparisons.
    if (a[index].empty() || *end != '\0' || !(seconds >= 0 && seconds <= 3600))
        return tv::Fail("net wait: expected seconds from 0 to 3600, got \"" + a[index] + "\"");
    return seconds;
}

// net wait STATE [SECONDS] | net wait-room NAME [SECONDS] | net wait-log TEXT...
tv::Result<void> Wait(tv::Device& device, Client& client, const std::vector<std::string>& a) {
    if (a[0] == "wait-log") {
        if (a.size() < 2) return tv::Fail("usage: net wait-log TEXT...");
        // The words are joined by single spaces, so "wait-log joined arena" looks for "net: joined
        // arena" anywhere in a line.
        std::string text = "net:";
        for (std::size_t i = 1; i < a.size(); ++i) text += " " + a[i];
        // Lines already in the log count too, so text written before the command ends the wait at
        // once.
        auto logged = [&] {
            for (const auto& line : device.log().Lines())
                if (line.text.find(text) != std::string::npos) return true;
            return false;
        };
        return WaitUntil(device, 5.0, logged, "no log line \"" + text + "\"");
    }
    if (a.size() < 2 || a.size() > 3)
        return tv::Fail("usage: net " + a[0] + (a[0] == "wait" ? " STATE" : " NAME") + " [SECONDS]");
    auto seconds = Seconds(a, 2);
    if (!seconds) return tv::Fail(seconds.error());
    if (a[0] == "wait-room") {
        auto listed = [&] {
            for (const auto& r : client.Rooms())
                if (r.name == a[1]) return true;
            return false;
        };
        return WaitUntil(device, seconds.value(), listed, "no room \"" + a[1] + "\" listed");
    }
    static constexpr ConnectionState kStates[] = {ConnectionState::Disconnected, ConnectionState::Connecting,
                                                  ConnectionState::Connected, ConnectionState::InRoom,
                                                  ConnectionState::Disconnecting};
    const ConnectionState* want = nullptr;
    // Comparing with StateName makes the command take the same words that the status line prints.
    for (const auto& st : kStates)
        if (a[1] == StateName(st)) want = &st;
    if (!want) return tv::Fail("net wait: unknown state \"" + a[1] + "\"");
    return WaitUntil(
        device, seconds.value(), [&] { return client.State() == *want; },
        std::string("still ") + StateName(client.State()));
}

}  // namespace

void RegisterConsoleCommands() {
    tv::Console::RegisterCommand(
        "net",
        [](tv::Console& console, const std::vector<std::string>& args) -> tv::Result<void> {
            // Drops the command's own name, the first word; an empty list has none to skip, and
            // stepping past its end would be undefined.
            std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
            Client& client = console.device().Service<NetService>().client();
            if (!rest.empty() && (rest[0] == "wait" || rest[0] == "wait-room" || rest[0] == "wait-log"))
                return Wait(console.device(), client, rest);
            return RunNetCommand(client, rest, [&console](const std::string& line) { console.Print(line); });
        },
        "net connect REGION VERSION | create NAME MAXPLAYERS(1-20) [key=value...] | join NAME | leave | status | "
        "rooms | "
        "nick NAME | call others|all|N,N VIEW METHOD ARG... | disconnect | wait STATE [SECONDS] | "
        "wait-room NAME [SECONDS] | wait-log TEXT...");
}

void UseInProcessRelay(tv::Lockstep& lockstep, InProcessRelay& relay) {
    for (std::size_t i = 0; i < lockstep.size(); ++i)
        lockstep[i].Run([&relay](tv::Device& d) { relay.Attach(d.Service<NetService>().client()); });
    // The relay is held by reference and must outlive the stepping of the lockstep. One Step per
    // gap keeps its frame count moving with the devices' frames.
    lockstep.SetBetweenFrames([&relay](int64_t) { relay.Step(); });
}

}  // namespace tv::net
