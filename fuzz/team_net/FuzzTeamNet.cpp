// The soldier record reader and the session manager's remote-call handlers, fed whatever a peer
// could send. The first byte picks the handler and the stamped sender; the rest is the payload,
// split at newlines into the routed message's parts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/PlayerLogic.h"
#include "battle/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RemoteCalls.h"
#include "platform/physics/Collider.h"
#include "profile/Profile.h"
#include "team_net/Register.h"
#include "team_net/ZarnMultiplayerManager.h"

namespace {

// Builds the device on the first call and returns the same one afterwards, so session state
// carries over from one input to the next. Component types are registered before any object that
// uses them is created.
tv::Device& Dev() {
    static tv::Device* dev = [] {
        tv::RegisterAnimationComponents();
        tv::RegisterPhysicsComponents();
        tv::RegisterComponent<tv::net::NetworkView>();
        RegisterProfileComponents();
        RegisterBattleComponents();
        RegisterTeamNetComponents();
        auto* d = new tv::Device();
        auto* character = d->world().CreateObject("ExampleCharacter");
        character->AddComponent<PlayerLogic>();
        auto* go = d->world().CreateObject("ZarnMultiplayerManager");
        // Matches the viewId given to each call below.
        go->AddComponent<tv::net::NetworkView>()->SetViewId(2);
        auto* mgr = go->AddComponent<ZarnMultiplayerManager>();
        mgr->multiplayerMode = 1;
        d->Step();
        // Set after the first step, so nothing that runs in that step can overwrite it.
        mgr->myPlayerInfo.mId = "1";
        return d;
    }();
    return *dev;
}

// Starts with one empty part, so empty text gives one empty string and "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::Device& dev = Dev();
    // The pick needs one byte; an input of just that byte gives an empty payload.
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    std::string payload(reinterpret_cast<const char*>(data + 1), size - 1);

    PlayerInfo r;
    std::string why;
    if (r.ParseStringToPlayerInfo(payload, &why)) {
        PlayerInfo back;
        // Checks only that an accepted record writes text that is accepted again, not that the
        // fields are equal.
        if (!back.ParseStringToPlayerInfo(r.ParsePlayerInfoToString())) __builtin_trap();
    }

    ZarnMultiplayerManager* mgr = ZarnMultiplayerManager::mInstance.get();
    if (!mgr) __builtin_trap();
    tv::net::RemoteCall call;
    // 0x21 gives sender 2 and, from its low two bits, case 1.
    call.sender = pick >> 4;
    call.viewId = 2;
    call.object = "ZarnMultiplayerManager";
    switch (pick & 3) {
        case 0:
            call.method = "OtherPlayersInfoToLocationOnline";
            call.args = {payload};
            mgr->OnRecordReceived(call, true);
            break;
        case 1: {
            auto parts = Lines(payload);
            // Pads with empty strings or drops extra parts, so indices 0 to 3 exist.
            parts.resize(4);
            call.method = "TransMessageToObject";
            call.args = {Lines(parts[0]), parts[1], parts[2], parts[3], false};
            mgr->OnTransMessage(call);
            break;
        }
        case 2:
            call.method = "AddMessageOnline";
            call.args = {payload};
            mgr->OnMessageReceived(call);
            break;
        default:
            // Reached when the low two bits are 3; the payload isn't used here.
            mgr->sendMessageToPeersAdapt({std::to_string(pick >> 4)}, "ExampleCharacter", "PlayerDamageStrOnline",
                                         "1@10", false);
            break;
    }
    // Checked after every input because the list outlives each one.
    if (mgr->mMessageList.size() > ZarnMultiplayerManager::kMaxMessages) __builtin_trap();
    dev.Step();
    return 0;
}
