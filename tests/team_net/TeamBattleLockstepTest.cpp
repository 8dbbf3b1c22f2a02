// Whole team battles of 4, 6 and 8 devices in lockstep over the in-process relay.
#include <memory>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Lockstep.h"
#include "platform/net/InProcessRelay.h"
#include "team_net/LobbyButtonEvent.h"
#include "team_net/LobbyDataReader.h"
#include "team_net/NetWeaponHolder.h"
#include "team_net/ZarnConnectMenu.h"

namespace team_nettest {
namespace {

// The avatar of the test scene with a weapon holder, so shots can be seen.
nlohmann::json ArmedAvatar(const std::string& name) {
    nlohmann::json t = AvatarTemplate(name);
    // The nested path is root, Body, Gun, so the holder sits where GetComponentInChildren finds it
    // from the avatar's root.
    t["children"][0]["children"][0]["children"] =
        nlohmann::json::parse(R"([{"name": "WeaponManager", "components": [{"type": "NetWeaponHolder"}]}])");
    return t;
}

// Every test gets a room that n devices have already joined, with the battle scene loaded on each.
// Device i is counted from 0, while its player number in the room is i + 1.
class TeamBattle : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        RegisterAll();
        n = GetParam();
        for (int i = 0; i < n; ++i) {
            tv::DeviceOptions o;
            o.name = "d" + std::to_string(i);
            o.seed = 100 + static_cast<uint64_t>(i);
            ls.Add(o);
        }
        tv::net::UseInProcessRelay(ls, relay);
        // Connecting, creating and joining each need a few frames of the whole group to complete,
        // so the steps between these calls cannot be dropped.
        All([](tv::Device&, int) { ASSERT_TRUE(tv::net::NetClient().Connect(ZarnConnectMenu::kGameVersion).ok()); });
        ls.StepFrames(5);
        ls[0].Run([](tv::Device&) {
            tv::net::RoomOptions o;
            // Eight places are enough for the largest group in the parameter list.
            o.maxPlayers = 8;
            o.props = {{"map", "FreeRun3_1"}, {"version", UserDataController::GetStrVersion()}};
            o.lobbyKeys = {"map", "version"};
            ASSERT_TRUE(tv::net::NetClient().CreateRoom("arena", o).ok());
        });
        ls.StepFrames(5);
        // Device 0 made the room and the rest join in device order, which gives them the player
        // numbers 2 to n that the tests rely on.
        for (int i = 1; i < n; ++i) ls[i].Run([](tv::Device&) { ASSERT_TRUE(tv::net::NetClient().JoinRoom("arena").ok()); });
        ls.StepFrames(5);
        All([](tv::Device& d, int i) {
            // The network nickname and the stored one differ on purpose: the battle's messages are
            // expected to show "Soldier0" and not "P0".
            tv::net::NetClient().SetNickname("P" + std::to_string(i));
            UserDataController::SetMyNickName("Soldier" + std::to_string(i));
            ASSERT_TRUE(tv::net::NetClient().InRoom());
            d.scenes().AddTemplate("TestCop", ArmedAvatar("TestCop"));
            d.scenes().AddTemplate("TestRobber", ArmedAvatar("TestRobber"));
            ASSERT_TRUE(d.scenes().LoadSceneFromJson("FreeRun3_1", BattleScene(1), "team battle").ok());
        });
        ls.StepFrames(10);
    }
    template <class F>
    void All(F f) {
        // The function runs inside the device's own Run, so that the manager, the soldier and the
        // network client it reaches belong to that device. Calls to Mgr, Click and SlotOf need the
        // same surroundings.
        for (int i = 0; i < n; ++i) ls[i].Run([&, i](tv::Device& d) { f(d, i); });
    }
    static ZarnMultiplayerManager& Mgr() { return *ZarnMultiplayerManager::mInstance; }
    static void Click(LobbyButtonEvent::ButtonName b) {
        auto* go = tv::CurrentWorld().CreateObject("Button");
        auto* button = go->AddComponent<LobbyButtonEvent>();
        button->mButtonName = b;
        button->OnClick();
        tv::Destroy(go);
    }
    // Finds the slot that holds a player's record on the current device, or -1 if there is none.
    // Slots follow each device's own order of arrival, so an avatar has to be looked up by id
    // rather than by a fixed index.
    static int SlotOf(const std::string& id) {
        for (int s = 0; s < 20; ++s)
            if (Mgr().otherPlayersInfoList[s].mId == id) return s;
        return -1;
    }
    static int CountMessages(const std::string& text) {
        int c = 0;
        // A kill may be announced with or without the headshot prefix, and both forms count as the
        // same message.
        for (const auto& m : Mgr().mMessageList) c += m == text || m == "Headshot:   " + text;
        return c;
    }

    int n = 0;
    tv::Lockstep ls;
    tv::net::InProcessRelay relay;
};

TEST_P(TeamBattle, DevicesPlayARoundTogether) {
    // The lobby: even devices pick the cops, odd ones the robbers, then everyone starts.
    All([](tv::Device&, int i) {
        Mgr().myPlayerInfo.mTeam = 0;  // undecided, so every change is allowed
        Click(i % 2 ? LobbyButtonEvent::ButtonName::WWRobberSelectButton
                    : LobbyButtonEvent::ButtonName::WWCopSelectButton);
        Click(LobbyButtonEvent::ButtonName::WWStartButton);
    });
    // The records need time to go round: the first from a player adds it, a later one fills its
    // slot, and the avatar and team counts follow from that.
    ls.StepFrames(40);
    All([this](tv::Device&, int i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mgr().myPlayerInfo.mId, std::to_string(i + 1));
        EXPECT_EQ(Mgr().myPlayerInfo.mTeam, i % 2 ? 2 : 1);
        EXPECT_EQ(Mgr().myPlayerInfo.mConnnectStatus, static_cast<int>(ConnectStatus::InGame));
        EXPECT_FALSE(tv::Find("Panel(Lobby)")) << "hidden once in the battle";
        tv::Vector3 at = PlayerLogic::mInstance->transform()->position();
        EXPECT_EQ(at.x, i % 2 ? 10 : -10) << "a spawn point of its side";
        int avatars = 0;
        for (auto& a : Mgr().otherPlayerObject) avatars += static_cast<bool>(a);
        // Each device has an avatar for every other player but none for its own soldier.
        EXPECT_EQ(avatars, n - 1);
        // Even device numbers are cops: with 6 devices these are 0, 2 and 4, so both sides have 3.
        EXPECT_EQ(Mgr().mCopTeamPlayers, (n + 1) / 2);
        EXPECT_EQ(Mgr().mRobberTeamPlayers, n / 2);
    });

    // Device 0 (a cop) walks and fires; everyone sees its avatar follow and shoot.
    ls[0].Run([](tv::Device&) {
        PlayerLogic::mInstance->transform()->SetPosition({-4, 1, 7});
        PlayerLogic::mInstance->mStatus = PlayerStatus::fire;
    });
    ls.StepFrames(60);
    All([](tv::Device&, int i) {
        if (i == 0) return;
        SCOPED_TRACE(i);
        int s = SlotOf("1");
        ASSERT_GE(s, 0);
        tv::GameObject* avatar = Mgr().otherPlayerObject[s].get();
        ASSERT_TRUE(avatar);
        // The controller moves the Body child, so its position is checked rather than the root's.
        // It eases towards the record, hence the wait of 60 frames and the tolerance.
        tv::Vector3 body = avatar->transform()->Find("Body")->position();
        EXPECT_NEAR(body.x, -4, 0.1);
        EXPECT_NEAR(body.z, 7, 0.1);
        auto* gun = avatar->GetComponentInChildren<NetWeaponHolder>(true);
        ASSERT_TRUE(gun);
        EXPECT_GT(gun->shotsShown(), 0);
        EXPECT_EQ(gun->myTag, "1");
    });
    ls[0].Run([](tv::Device&) { PlayerLogic::mInstance->mStatus = PlayerStatus::idle; });

    // Device 1 (a robber) shoots device 0's avatar twice: device 0 dies once, device 1 gets the kill.
    const int coinsBefore = [&] {
        // The coins are read inside device 1's Run, since the stored data belongs to the device,
        // and before the shots, so that the reward can be checked as a difference.
        int c = 0;
        ls[1].Run([&](tv::Device&) { c = UserDataController::GetCoins(); });
        return c;
    }();
    // Three hits of 60 are sent, more than one death takes, so a hit on a soldier already dead
    // must not add a second death or kill.
    for (int shot = 0; shot < 3; ++shot) {
        ls[1].Run([](tv::Device&) {
            // Damage done to the avatar is sent on to the device that owns the soldier. That
            // device takes the health off and answers the shooter when the soldier dies.
            Mgr().otherPlayerObject[SlotOf("1")]->GetComponent<NetPlayerController>()->OnDamaged(60);
        });
        ls.StepFrames(3);
    }
    // A teammate's shot (device 2, a cop) is ignored by device 0.
    if (n > 2)
        ls[2].Run([](tv::Device&) {
            Mgr().otherPlayerObject[SlotOf("1")]->GetComponent<NetPlayerController>()->OnDamaged(60);
        });
    // These frames let the last hits reach device 0 and its answer travel back to device 1.
    ls.StepFrames(30);
    ls[0].Run([](tv::Device&) {
        EXPECT_EQ(PlayerLogic::mInstance->deadNum, 1);
        EXPECT_TRUE(PlayerLogic::mInstance->bDied);
    });
    ls[1].Run([&](tv::Device&) {
        EXPECT_EQ(PlayerLogic::mInstance->killedNum, 1);
        // One kill is worth 3 coins, so a kill counted twice would show up here as 6.
        EXPECT_EQ(UserDataController::GetCoins(), coinsBefore + 3);
        EXPECT_EQ(ZarnMultiplayerManager::GetWorldwideMultiplayerKillData(), 1);
    });
    All([](tv::Device&, int) { EXPECT_EQ(CountMessages("Soldier1 Kill Soldier0"), 1); });

    // The dead soldier's avatar lies where it fell, then stands up where the soldier respawns.
    ls.StepFrames(330);
    // The wait is long enough for the respawn. The avatar must then be near x = -10, the cops'
    // side, and no longer at -4 where the soldier fell.
    ls[1].Run([](tv::Device&) {
        auto* ctrl = Mgr().otherPlayerObject[SlotOf("1")]->GetComponent<NetPlayerController>();
        EXPECT_NE(ctrl->mCurStatus, NetPlayerController::kDead);
        EXPECT_NEAR(ctrl->bodyTransform->position().x, -10, 0.1);
    });

    // The last device leaves: the others drop it at once, with a message.
    const std::string leaver = std::to_string(n);
    ls[n - 1].Run([](tv::Device&) { tv::net::NetClient().Disconnect(); });
    ls.StepFrames(10);
    All([&](tv::Device&, int i) {
        // The device that left is skipped, as it is no longer in the room and gets nothing from
        // the others.
        if (i == n - 1) return;
        SCOPED_TRACE(i);
        EXPECT_EQ(SlotOf(leaver), -1);
        EXPECT_EQ(CountMessages("Soldier" + std::to_string(n - 1) + " Disconnected!"), 1);
    });

    // One device's round began long ago: every clock stops at 0 and shows "0 : 0".
    All([](tv::Device&, int) { EXPECT_LT(Mgr().mGameRoundTimeRest, 600); });
    // Moving the start back by 1000 seconds exceeds the round's 600. The elapsed time reaches the
    // other devices with device 0's record, and the rest stops at 0 instead of going to -400.
    ls[0].Run([](tv::Device&) { Mgr().mGameRoundTimeStart -= 1000; });
    ls.StepFrames(30);
    All([&](tv::Device&, int i) {
        if (i == n - 1) return;
        EXPECT_EQ(Mgr().mGameRoundTimeRest, 0);
        EXPECT_EQ(LobbyDataReader::TimeText(Mgr().mGameRoundTimeRest), "Time - 0 : 0");
    });
}

// The sizes are even, so both sides are equal in number, and 8 also fills the room.
INSTANTIATE_TEST_SUITE_P(Devices, TeamBattle, ::testing::Values(4, 6, 8));

}  // namespace
}  // namespace team_nettest
