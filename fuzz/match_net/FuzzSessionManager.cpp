// Everything other devices send to the session manager, through the allow-list as the relay would
// deliver it: records, match-state texts, routed messages and chat lines, from any sender. Each
// input line is one call: a method letter, a sender digit, then the text ("|" separates the routed
// message's peer list, target, method and parameter). No input may crash the manager or push its
// slots, clock or message list out of their bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"
#include "platform/net/NetService.h"
#include "platform/ui/Ui.h"

namespace {

// Never destroyed: the class-wide event lists it would unsubscribe from go first at exit.
tv::Device& Game() {
    static tv::Device* dev = [] {
        tv::RegisterUiComponents();
        RegisterMatchNetComponents();
        auto* d = new tv::Device();
        auto scene = nlohmann::json::parse(R"json({"objects": [
            {"name": "ExampleCharacter", "components": [{"type": "CRPlayerInfo"}]},
            {"name": "CRMultiplayerManager", "components": [{"type": "CRMultiplayerManager",
              "multiplayerMode": 1, "myPlayerObj": {"ref": "ExampleCharacter"}}]}]})json");
        if (!d->scenes().LoadSceneFromJson("CRScene1_1", scene, "fuzz").ok()) std::abort();
        d->Step();
        CRMultiplayerManager::mInstance->myPlayerInfo->mId = "1";
        CRMultiplayerManager::mInstance->myPlayerInfo->mConnnectStatus = 5;
        return d;
    }();
    return *dev;
}

tv::net::RemoteCall Call(char kind, int32_t sender, std::string_view text) {
    static constexpr const char* kMethods[] = {"OtherPlayersInfoToLocation", "ServerGameInfoToLocation",
                                               "TransOnlineMessageToObject", "AddMessageOnline"};
    tv::net::RemoteCall c;
    c.sender = sender;
    c.viewId = 1;
    c.method = kMethods[static_cast<unsigned char>(kind - 'A') % 4];
    if (c.method != "TransOnlineMessageToObject") {
        c.args.push_back(std::string(text));
        return c;
    }
    auto parts = tv::Split(text, '|');
    std::vector<std::string> peers;
    if (!parts.empty())
        for (auto p : tv::Split(parts[0], ',')) peers.emplace_back(p);
    c.args.push_back(peers);
    for (size_t i = 1; i < 4; ++i) c.args.push_back(std::string(i < parts.size() ? parts[i] : ""));
    c.args.push_back(true);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::Device& dev = Game();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (auto line : tv::Split(in, '\n')) {
        if (line.size() < 2) continue;
        int32_t sender = line[1] >= '0' && line[1] <= '9' ? line[1] - '0' : -1;
        tv::net::NetClient().Calls().Dispatch(Call(line[0], sender, line.substr(2)));
    }
    dev.Step();
    const CRMultiplayerManager& m = *CRMultiplayerManager::mInstance;
    if (m.mMessageList.size() > 64) std::abort();
    for (const auto& msg : m.mMessageList)
        if (msg.size() > 4 * CRMultiplayerManager::kMaxMessageUnits) std::abort();
    if (!std::isfinite(m.mGameRoundTimeRest) || m.mGameRoundTimeRest < 0 ||
        m.mGameRoundTimeRest > CRMultiplayerManager::CR_MAX_GAME_ROUND_TIME)
        std::abort();
    for (const auto& r : m.otherPlayersInfoList)
        if (r.mId != "null" && tv::CodePointCount(r.mNickName) > 16 && r.mNickName != "PlayerX") std::abort();
    return 0;
}
