/*
 * Tests the battle controller over whole scenes: how many bots each mode opens with and adds, how
 * menu events change mode, pause and chat, and when kill records reach the preferences. Scenes are
 * opened by name, and that name decides the mode. Spawning shows only after frames have been
 * stepped, while records are written when the next scene replaces the current one.
 */
#include "tests/battle/Fixture.h"

#include "battle/BattleUtil.h"
#include "battle/BulletEnemy.h"
#include "battle/enemyLogic.h"
#include "frontend/UIMenuDirector.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace battletest {
namespace {

class GameTest : public BattleSceneTest {};

// Height is ignored, and 0.3 units of slack cover the step a bot may take in its first frame.
bool At(tv::GameObject* go, tv::Vector3 p) {
    tv::Vector3 q = go->transform()->position();
    return std::abs(q.x - p.x) < 0.3f && std::abs(q.z - p.z) < 0.3f;  // a frame of walking
}

TEST_F(GameTest, KillModeOpensWithTwoEnemiesAndTopsUpRoundRobin) {
    Load("FreeRun");
    EXPECT_EQ(game().gameMode, BattleMode::Kill);
    EXPECT_EQ(game().enemyBotNum, 6);
    dev.Step();
    auto enemies = tv::FindGameObjectsWithTag("EnemyTag");
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_TRUE(At(enemies[0], PositionOf("EnemyPositionBloodMap/EnemyPosition1")));
    EXPECT_TRUE(At(enemies[1], PositionOf("EnemyPositionBloodMap/EnemyPosition2")));
    for (auto* e : enemies) EXPECT_EQ(e->name().rfind("Enemy", 0), 0u) << e->name();
    // One top-up every 50 frames, first at EnemyPosition1, until six stand.
    while (Count("EnemyTag") < 3) dev.Step();
    // Each flag marks a spawn point already used in the current round. The third enemy took point
    // 1, so only the first flag is set.
    EXPECT_TRUE(game().bRandomFlag[0]);
    EXPECT_FALSE(game().bRandomFlag[1]);
    // Three more enemies need 150 frames. The other 100 show that the top-up stops at six.
    dev.StepFrames(50 * 5);
    EXPECT_EQ(Count("EnemyTag"), 6);
}

TEST_F(GameTest, TeamModeOpensFourAgainstFourAndTopsUpToNineAndSix) {
    Load("FreeRun2");
    EXPECT_EQ(game().gameMode, BattleMode::Team);
    dev.Step();
    EXPECT_EQ(Count("EnemyTag"), 4);
    EXPECT_EQ(Count("FriendTag"), 4);
    // Spawning goes on while paused, so five more enemies and two more friends can arrive without
    // any fight changing the counts.
    game().PauseState = true;  // nobody dies while it fills up
    dev.StepFrames(10 * 6);
    EXPECT_EQ(Count("EnemyTag"), 9);
    EXPECT_EQ(Count("FriendTag"), 6);
}

TEST_F(GameTest, ModeSelectChangesTheModeExceptForThree) {
    Load("FreeRun");
    UIMenuDirector::mInstance->GenGameModSelectEvent(2);
    EXPECT_EQ(game().gameMode, BattleMode::Team);
    // The request for mode 3 is ignored and leaves Team in place, while 6 is accepted afterwards.
    UIMenuDirector::mInstance->GenGameModSelectEvent(3);
    EXPECT_EQ(game().gameMode, BattleMode::Team);
    UIMenuDirector::mInstance->GenGameModSelectEvent(6);
    EXPECT_EQ(game().gameMode, BattleMode::Zarn);
}

TEST_F(GameTest, PauseStopsBotsAndBulletsAndResumeStartsThem) {
    Load("FreeRun");
    // Gives the bots time to stand, walk and shoot, so that the pause has something to freeze.
    dev.StepFrames(90);
    ASSERT_GT(Count("EnemyTag"), 0);
    UIMenuDirector::mInstance->GenGamePauseEvent();
    EXPECT_TRUE(game().PauseState);
    EXPECT_FALSE(battle::RendererShown(tv::Find("IsPause")));
    std::vector<tv::Vector3> bots, bullets;
    for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) bots.push_back(e->transform()->position());
    auto bulletObjects = dev.world().FindObjectsOfType<BulletEnemy>();
    for (auto* b : bulletObjects) bullets.push_back(b->transform()->position());
    dev.StepFrames(60);
    auto enemies = tv::FindGameObjectsWithTag("EnemyTag");
    for (size_t i = 0; i < bots.size() && i < enemies.size(); ++i)
        EXPECT_EQ(enemies[i]->transform()->position(), bots[i]);
    auto still = dev.world().FindObjectsOfType<BulletEnemy>();
    // An equal count means that no shot was fired and no bullet expired during the pause; only
    // then can positions be compared by index.
    ASSERT_EQ(still.size(), bullets.size());
    for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(still[i]->transform()->position(), bullets[i]);

    UIMenuDirector::mInstance->GenGameResumeEvent();
    EXPECT_FALSE(game().PauseState);
    dev.StepFrames(30);
    // One moving bot is enough, since others may rightly stand still while they fight.
    bool moved = false;
    enemies = tv::FindGameObjectsWithTag("EnemyTag");
    for (size_t i = 0; i < bots.size() && i < enemies.size(); ++i)
        moved = moved || !(enemies[i]->transform()->position() == bots[i]);
    EXPECT_TRUE(moved);
}

// The best round only rises: 12 kills replace a best of 10 but not one of 15. The total grows
// either way, from 100 to 112.
TEST_F(GameTest, KillRecordsAreStoredWhenTheSceneCloses) {
    struct Case {
        int best, kills, bestAfter;
    } cases[] = {{10, 12, 12}, {15, 12, 15}};
    for (const Case& c : cases) {
        dev.prefs().SetInt("KillModeSingleRoundKilling", c.best);
        dev.prefs().SetInt("KillModeTotalKilling", 100);
        Load("FreeRun");
        game().IKillEnemyNum = c.kills;
        // Opening another scene closes the first, and that is when its kills are stored. They must
        // go to the kill-mode keys although the new scene is a team battle.
        Load("FreeRun2");
        EXPECT_EQ(dev.prefs().GetInt("KillModeSingleRoundKilling", 0), c.bestAfter);
        EXPECT_EQ(dev.prefs().GetInt("KillModeTotalKilling", 0), 100 + c.kills);
        EXPECT_EQ(dev.prefs().GetInt("TeamModeTotalKilling", 0), 0);
    }
}

TEST_F(GameTest, LocalNetworkScenesSpawnNothingAndStoreNoRecords) {
    std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/assets/scenes/FreeRun.json");
    auto json = nlohmann::json::parse(in);
    // Loads the ordinary kill-mode scene under a local-network name, so any difference in
    // behaviour comes from the name alone.
    auto r = dev.scenes().LoadSceneFromJson("FreeRun5_1", json, "test");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(game().gameMode, BattleMode::LocalOnline);
    // Long enough for two kill-mode top-ups at 50 frames each, had they been running.
    dev.StepFrames(120);
    EXPECT_EQ(Count("EnemyTag") + Count("FriendTag"), 0);
    EXPECT_EQ(player().PeopleNum, 10);
    // Without some kills on the counter, the zero totals below would prove nothing.
    game().IKillEnemyNum = 4;
    Load("FreeRun");
    EXPECT_EQ(dev.prefs().GetInt("KillModeTotalKilling", 0), 0);
    EXPECT_EQ(dev.prefs().GetInt("TeamModeTotalKilling", 0), 0);
}

TEST_F(GameTest, ChatWithoutASessionShowsHereOnly) {
    Load("FreeRun");
    dev.Step();
    // No session is attached, so the line goes straight to the local chat label. The rude word
    // must be gone while the rest of the message stays.
    UIMenuDirector::mInstance->GenSendMsgEvent("hello shit");
    const std::string& text = tv::Find("ChatText")->GetComponent<tv::UILabel>()->text();
    EXPECT_NE(text.find(" : hello "), std::string::npos) << text;
    EXPECT_EQ(text.find("shit"), std::string::npos) << text;
}

}  // namespace
}  // namespace battletest
