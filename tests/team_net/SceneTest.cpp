// The generated online battle scene itself: its objects are where the manager and the soldier
// look for them, and the local soldier's bullet on a remote soldier becomes a hit for its device.
#include "Fixture.h"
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

}  // namespace
}  // namespace team_nettest
