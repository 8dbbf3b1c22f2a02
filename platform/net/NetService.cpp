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
        if (own) regions = own.value();
    }
    client_.SetRegions(std::move(regions));
    // Callbacks are written to the device's log, where scene tests and the console read them.
    client_.Subscribe([&device](const ClientEvent& e) {
        if (e.kind != ClientEvent::Kind::RoomListUpdated) device.log().Info("net: " + Describe(e));
    });
}

Client& NetClient() {
    return tv::Device::Current().Service<NetService>().client();
}

namespace {

// "net wait STATE [SECONDS]": steps frames in real time until the client reaches the state. A
// headless run steps frames as fast as it can, faster than any network answers.
tv::Result<void> Wait(tv::Device& device, Client& client, const std::vector<std::string>& a) {
    static constexpr ConnectionState kStates[] = {ConnectionState::Disconnected, ConnectionState::Connecting,
                                                  ConnectionState::Connected, ConnectionState::InRoom,
                                                  ConnectionState::Disconnecting};
    if (a.size() < 2 || a.size() > 3) return tv::Fail("usage: net wait STATE [SECONDS]");
    const ConnectionState* want = nullptr;
    for (const auto& s : kStates)
        if (a[1] == StateName(s)) want = &s;
    if (!want) return tv::Fail("net wait: unknown state \"" + a[1] + "\"");
    double seconds = 5;
    if (a.size() == 3) {
        char* end = nullptr;
        seconds = std::strtod(a[2].c_str(), &end);
        if (a[2].empty() || *end != '\0' || seconds < 0)
            return tv::Fail("net wait: not a number of seconds: " + a[2]);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (client.State() != *want) {
        if (std::chrono::steady_clock::now() >= deadline)
            return tv::Fail(fmt::format("net wait: still {} after {} s", StateName(client.State()), seconds));
        device.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

}  // namespace

void RegisterConsoleCommands() {
    tv::Console::RegisterCommand(
        "net",
        [](tv::Console& console, const std::vector<std::string>& args) -> tv::Result<void> {
            std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
            Client& client = console.device().Service<NetService>().client();
            if (!rest.empty() && rest[0] == "wait") return Wait(console.device(), client, rest);
            return RunNetCommand(client, rest, [&console](const std::string& line) { console.Print(line); });
        },
        "net connect REGION VERSION | create NAME MAXPLAYERS key=value... | join NAME | leave | status | "
        "rooms | "
        "nick NAME | call others|all|N,N VIEW METHOD ARG... | disconnect | wait STATE [SECONDS]");
}

void UseInProcessRelay(tv::Lockstep& lockstep, InProcessRelay& relay) {
    for (std::size_t i = 0; i < lockstep.size(); ++i)
        lockstep[i].Run([&relay](tv::Device& d) { relay.Attach(d.Service<NetService>().client()); });
    lockstep.SetBetweenFrames([&relay](int64_t) { relay.Step(); });
}

}  // namespace tv::net
