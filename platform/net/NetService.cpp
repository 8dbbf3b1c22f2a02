#include "platform/net/NetService.h"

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

void RegisterConsoleCommands() {
    tv::Console::RegisterCommand(
        "net",
        [](tv::Console& console, const std::vector<std::string>& args) -> tv::Result<void> {
            std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
            return RunNetCommand(console.device().Service<NetService>().client(), rest,
                                 [&console](const std::string& line) { console.Print(line); });
        },
        "net connect REGION VERSION | create NAME MAXPLAYERS key=value... | join NAME | leave | status | "
        "rooms | "
        "nick NAME | call others|all|N,N VIEW METHOD ARG... | disconnect");
}

void UseInProcessRelay(tv::Lockstep& lockstep, InProcessRelay& relay) {
    for (std::size_t i = 0; i < lockstep.size(); ++i)
        lockstep[i].Run([&relay](tv::Device& d) { relay.Attach(d.Service<NetService>().client()); });
    lockstep.SetBetweenFrames([&relay](int64_t) { relay.Step(); });
}

}  // namespace tv::net
