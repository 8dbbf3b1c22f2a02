// The generated online battle scene itself: its objects are where the manager and the soldier
// look for them, and the local soldier's bullet on a remote soldier becomes a hit for its device.
#include "Fixture.h"
#include "battle/Game.h"
#include "frontend/UIMenuDirector.h"
#include "platform/render/RenderComponents.h"

namespace team_nettest {
namespace {

class GeneratedSceneTest : public TeamNetSceneTest {
protected:
    void SetUp() override {
        tv::RegisterRenderComponents();
        auto r = dev.scenes().LoadSceneNow("FreeRun3_1");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.StepFrames(2);
    }
};

TEST_F(GeneratedSceneTest, ALocalBulletOnARemoteSoldierCountsAsOurHit) {
    ASSERT_TRUE(ZarnMultiplayerManager::mInstance);
    EXPECT_TRUE(mgr().online());
    EXPECT_TRUE(mgr().myPlayerCharacterBody && mgr().myPlayerCharacterGun && mgr().mLobbyPanel);
    mgr().myPlayerInfo.mId = "1";
    mgr().myPlayerInfo.mTeam = 1;

    // A robber stands five metres in front of our soldier, at eye height.
    tv::Transform* me = soldier().transform();
    tv::Vector3 at = me->position() + me->forward() * 5 + tv::Vector3{0, 0.6f, 0};
    PlayerInfo robber("2", "Rob");
    robber.mTeam = 2;
    robber.mConnnectStatus = 5;
    robber.mPosition = at;
    Receive(2, robber.ParsePlayerInfoToString());
    Receive(2, robber.ParsePlayerInfoToString());
    dev.StepFrames(3);
    ASSERT_TRUE(mgr().otherPlayerObject[0]);
    EXPECT_EQ(mgr().otherPlayerObject[0]->name(), "NetRobber(Clone)");

    soldier().gameObject()->SendMessage("FireOnce");
    dev.Step();
    // The robber's device answers our hit with its death: the kill is ours, once.
    mgr().OnTransMessage(Call(2, "TransMessageToObject", {std::vector<std::string>{"1"}, std::string("ExampleCharacter"),
                                                         std::string("AddOneKill"), std::string("2"), false}));
    EXPECT_EQ(soldier().killedNum, 1);
}

// The round clock is shared: once any soldier's ten minutes are up, every battle ends behind its
// game-over panel instead of playing on at "0 : 0".
TEST_F(GeneratedSceneTest, TheBattleEndsWhenTheRoundClockRunsOut) {
    mgr().myPlayerInfo.mId = "1";
    ASSERT_EQ(mgr().myPlayerInfo.mConnnectStatus, static_cast<int>(ConnectStatus::InGame));
    UIMenuDirector* director = UIMenuDirector::mInstance.get();
    ASSERT_NE(director, nullptr);
    PlayerInfo other("2", "Rob");
    other.mTeam = 2;
    other.mConnnectStatus = 5;
    other.mGameRoundTime = 590;
    Receive(2, other.ParsePlayerInfoToString());
    dev.RunSeconds(5);
    EXPECT_FALSE(director->IsPanelShown(PanelTag::GameOverPanel));
    EXPECT_FALSE(Game::mInstance->PauseState);

    soldier().killedNum = 4;
    other.mGameRoundTime = 600;
    Receive(2, other.ParsePlayerInfoToString());
    dev.StepFrames(3);
    tv::GameObject* kills = tv::FindObjectIncludingInactive(dev, "InGameMenu-Online/BattlePanels/Panel(GameOver)/Kills");
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->GetComponent<tv::UILabel>()->text(), "Killed : 4") << "the soldier's own kills";
    EXPECT_TRUE(director->IsPanelShown(PanelTag::GameOverPanel));
    EXPECT_TRUE(Game::mInstance->PauseState);
    EXPECT_TRUE(dev.log().Contains("battle over when the round's time ran out"));
    EXPECT_EQ(soldier().PeopleNum, 10) << "no life is taken";
    // The room's clock stays run down: the way on is the menu, not another round at "0 : 0".
    auto Active = [&](const char* path) {
        tv::GameObject* go = tv::FindObjectIncludingInactive(dev, path);
        return go && go->activeInHierarchy();
    };
    EXPECT_FALSE(Active("InGameMenu-Online/BattlePanels/Panel(GameOver)/Image Button(Restart)"));
    EXPECT_TRUE(Active("InGameMenu-Online/BattlePanels/Panel(GameOver)/Image Button(Mainmenu)"));
}

}  // namespace
}  // namespace team_nettest
