// The local-network battle through a stand-in for the team battle's session manager.
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/battle/Fixture.h"

#include "battle/BattleNetLink.h"
#include "frontend/UIMenuDirector.h"

namespace battletest {
namespace {

// Records outgoing messages instead of sending them and answers with fixed identities: this player
// is "4", and only "2" is a teammate.
struct FakeLink : BattleNetLink {
    std::vector<std::string> sent, broadcasts;
    std::string GetMyNickName() override { return "Ann"; }
    void BroadcastMessageOnline(const std::string& msg) override { broadcasts.push_back(msg); }
    int32_t MyTeam() override { return 1; }
    std::string MyId() override { return "4"; }
    int32_t MultiplayerMode() override { return 0; }
    bool CheckIfInOneTeam(const std::string& id) override { return id == "2"; }
    void SendMessageToPeer(const std::string& peer, const std::string& object, const std::string& method,
                           const std::string& param, bool) override {
        // Joined with spaces so that a test can compare the whole call as one string.
        sent.push_back(peer + " " + object + " " + method + " " + param);
    }
    void BroadcastKillEventMessageOnline(const std::string&) override {}
    void LocalMultiplayerKillDataAdd(int) override {}
    void WorldwideMultiplayerKillDataAdd(int) override {}
    bool ReadSoldier(tv::GameObject*, int32_t&, std::string&, int32_t&) override { return false; }
};

class NetLinkTest : public BattleSceneTest {
protected:
    void SetUp() override {
        std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/assets/scenes/FreeRun.json");
        // The name "FreeRun3" selects the local-network mode, although the content is the
        // kill-mode scene.
        auto r = dev.scenes().LoadSceneFromJson("FreeRun3", nlohmann::json::parse(in), "test");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
        // The link is attached to the controller, which exists only once the scene is loaded.
        BattleNetLink::Attach(&game(), &link);
    }
    // Detaches before the link member is destroyed. It uses get() instead of game() because a test
    // may already have destroyed the controller.
    void TearDown() override { BattleNetLink::Detach(Game::mInstance.get()); }
    FakeLink link;
};

// The text is the shooter's id, an @ and the damage. "2@50" would kill but comes from a teammate;
// "7@15" takes 10 down to -5. The second "7@15" hits a dead soldier, so only one credit goes out.
TEST_F(NetLinkTest, TeammatesAreSparedAndAKillIsCreditedOnce) {
    player().blood = 10;
    player().PlayerDamageStrOnline("2@50");  // a teammate
    EXPECT_EQ(player().blood, 10);
    player().PlayerDamageStrOnline("7@15");
    EXPECT_EQ(player().blood, -5);
    player().PlayerDamageStrOnline("7@15");
    ASSERT_EQ(link.sent.size(), 1u);
    // Peer 7 gets the credit, and the parameter names the victim, this player's id 4.
    EXPECT_EQ(link.sent[0], "7 ExampleCharacter AddOneKill 4");
}

TEST_F(NetLinkTest, ChatGoesThroughTheSessionAndTheLinkGoesWithItsOwner) {
    dev.Step();
    UIMenuDirector::mInstance->GenSendMsgEvent("hi");
    ASSERT_EQ(link.broadcasts.size(), 1u);
    EXPECT_EQ(link.broadcasts[0], "Ann : hi");
    // Destroying the owner must clear the current link too, or later callers would reach a session
    // whose battle is gone.
    tv::DestroyImmediate(game().gameObject());
    EXPECT_EQ(BattleNetLink::Current(), nullptr);
}

}  // namespace
}  // namespace battletest
