#pragma once
// A small online team battle on one device: the battle controller (for the scene's mode), the local
// soldier, four team spawn points, the lobby panel and the session manager with two small avatar
// templates. Settings in memory; remote calls are handed to the manager with a stamped sender.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "battle/PlayerLogic.h"
#include "battle/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"
#include "team_net/NetPlayerController.h"
#include "team_net/Register.h"
#include "team_net/ZarnMultiplayerManager.h"

namespace team_nettest {

inline void RegisterAll() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
    tv::RegisterAudioComponents();
    tv::RegisterPhysicsComponents();
    tv::RegisterUiComponents();
    tv::RegisterComponent<tv::net::NetworkView>();
    RegisterProfileComponents();
    RegisterBattleComponents();
    RegisterTeamNetComponents();
}

// An avatar: root named after its template, a body child and a gun under it.
inline nlohmann::json AvatarTemplate(const std::string& name) {
    return nlohmann::json::parse(R"({"name": ")" + name + R"(", "tag": "EnemyTag",
        "components": [{"type": "NetPlayerController", "bodyTransform": {"ref": "Body"},
                        "gunTransform": {"ref": "Body/Gun"}}],
        "children": [{"name": "Body", "position": [0, -0.2, 0],
                      "children": [{"name": "Gun", "euler": [0, 270, 0]}]}]})");
}

inline nlohmann::json BattleScene(int mode) {
    return nlohmann::json::parse(R"J({"objects": [
        {"name": "Game", "components": [{"type": "Game"}]},
        {"name": "ExampleCharacter", "tag": "Player", "position": [0, 1, 0],
         "components": [{"type": "PlayerLogic"}], "children": [{"name": "Gun"}]},
        {"name": "Spawn_1", "position": [-10, 1, 0]}, {"name": "Spawn_2", "position": [-10, 1, 4]},
        {"name": "Spawn_3", "position": [10, 1, 0]}, {"name": "Spawn_4", "position": [10, 1, 4]},
        {"name": "Panel(Lobby)"},
        {"name": "ZarnMultiplayerManager", "components": [
            {"type": "NetworkView", "viewID": 2},
            {"type": "ZarnMultiplayerManager", "multiplayerMode": )J" +
                                 std::to_string(mode) + R"J(,
             "myPlayerCharacterBody": {"ref": "ExampleCharacter"},
             "myPlayerCharacterGun": {"ref": "ExampleCharacter/Gun"},
             "mLobbyPanel": {"ref": "Panel(Lobby)"},
             "copTemplate": {"template": "TestCop"}, "robberTemplate": {"template": "TestRobber"}}]}]})J");
}

class TeamNetSceneTest : public ::testing::Test {
protected:
    TeamNetSceneTest() : dev(Options()) { RegisterAll(); }
    static tv::DeviceOptions Options() {
        tv::DeviceOptions o;
        o.seed = 11;
        return o;
    }
    // "FreeRun3_1" online, "FreeRun3" local.
    void Load(bool online = true) {
        dev.scenes().AddTemplate("TestCop", AvatarTemplate("TestCop"));
        dev.scenes().AddTemplate("TestRobber", AvatarTemplate("TestRobber"));
        auto r = dev.scenes().LoadSceneFromJson(online ? "FreeRun3_1" : "FreeRun3", BattleScene(online ? 1 : 0),
                                                "team battle test scene");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
    ZarnMultiplayerManager& mgr() { return *ZarnMultiplayerManager::mInstance; }
    PlayerLogic& soldier() { return *PlayerLogic::mInstance; }
    // A record text as player `id` would send it.
    static std::string Record(const std::string& id, int team = 1, int status = 5, const std::string& nick = "Bob") {
        PlayerInfo r(id, nick);
        r.mTeam = team;
        r.mConnnectStatus = status;
        r.mHp = 100;
        return r.ParsePlayerInfoToString();
    }
    static tv::net::RemoteCall Call(int32_t sender, const std::string& method, tv::net::Args args) {
        tv::net::RemoteCall c;
        c.sender = sender;
        c.viewId = 2;
        c.object = "ZarnMultiplayerManager";
        c.method = method;
        c.args = std::move(args);
        return c;
    }
    void Receive(int32_t sender, const std::string& text) {
        mgr().OnRecordReceived(Call(sender, "OtherPlayersInfoToLocationOnline", {text}), true);
    }
    // Records arrive as on the wire: the first one adds the sender, the next one fills its slot.
    void Join(int32_t sender, int team = 1, const std::string& nick = "Bob") {
        Receive(sender, Record(std::to_string(sender), team, 5, nick));
        Receive(sender, Record(std::to_string(sender), team, 5, nick));
    }
    int Occupied() {
        int n = 0;
        for (const auto& s : mgr().otherPlayersInfoList) n += !s.free();
        return n;
    }

    tv::Device dev;
};

}  // namespace team_nettest
