/*
 * Drives enemy bots, their bullets and blasts in a running battle scene. Most tests first empty a
 * kill-mode scene with Quiet, spawn the bots they need, set fields such as blood directly and then
 * step the device so that the components react. The last one builds its own small scene to watch a
 * bot walk round a wall.
 */
#include <nlohmann/json.hpp>

#include "tests/battle/Fixture.h"

#include "battle/BotMover.h"
#include "battle/BulletEnemy.h"
#include "battle/ExplosionForce.h"
#include "battle/enemyLogic.h"
#include "profile/UserData.h"

namespace battletest {
namespace {

class BotTest : public BattleSceneTest {
protected:
    // One enemy of the given clone in a quiet kill-mode battle.
    enemyLogic& Spawn(const char* templ, tv::Vector3 at) {
        // The frame stepped after creation comes before the test touches the bot, so values a test
        // sets are not mixed up with the bot's first frame.
        tv::GameObject* go = tv::Instantiate(tv::LoadResource(templ), at, tv::Quaternion::Identity());
        dev.Step();
        return *go->GetComponent<enemyLogic>();
    }
    // The step comes first because the opening enemies only stand after a frame. They are then
    // destroyed, and a bot limit of 0 keeps the top-up from bringing new ones into the test.
    void Quiet() {
        Load("FreeRun");
        dev.Step();
        for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) tv::DestroyImmediate(e);
        game().enemyBotNum = 0;
    }
    // Radius and tag must be set before the step, since the blast does its work during that frame.
    void Blast(tv::Vector3 at, float radius, std::string onlineTag = {}) {
        tv::GameObject* go = tv::Instantiate(tv::LoadResource("Explosion"), at, tv::Quaternion::Identity());
        auto* f = go->GetComponent<ExplosionForce>();
        f->radius = radius;
        f->onlinePlayerTag = std::move(onlineTag);
        dev.Step();
    }
};

// Both bots start at 90. A hit of 10 leaves 80 and starts the escape, while a hit of 20 leaves 70,
// already below the band, so the bot stays.
TEST_F(BotTest, BulletDamageStartsTheRunForCoverOnlyInsideItsBand) {
    Quiet();
    enemyLogic& a = Spawn("Enemy1", {0, 0, 25});
    a.blood = 90;
    a.ReceiveDamage(10);
    EXPECT_EQ(a.blood, 80);
    EXPECT_TRUE(a.bEscape);
    // Stands four units beside the first bot so that the two do not overlap.
    enemyLogic& b = Spawn("Enemy1", {4, 0, 25});
    b.blood = 90;
    b.ReceiveDamage(20);
    EXPECT_EQ(b.blood, 70);
    EXPECT_FALSE(b.bEscape);
}

// The fill scales about its centre, so it must also shift by (scale - 1) / 2 to keep its left end
// in place: at 50 blood the scale is 0.5 and x is -0.25. Blood below zero counts as an empty bar.
TEST_F(BotTest, AHealthBarShrinksToItsLeftEndAndEmptiesBelowZero) {
    Quiet();
    enemyLogic& bot = Spawn("Enemy1", {0, 0, 25});
    tv::Transform* fill = bot.transform()->Find("BloodBar/Fill");
    struct Case {
        int blood;
        float scale, x;
    } cases[] = {{100, 1, 0}, {50, 0.5f, -0.25f}, {-20, 0, -0.5f}};
    for (const Case& c : cases) {
        bot.blood = c.blood;
        // The bar follows the blood field once per frame, so a value written directly shows only
        // after a step.
        dev.Step();
        EXPECT_FLOAT_EQ(fill->localScale().x, c.scale) << c.blood;
        EXPECT_FLOAT_EQ(fill->localPosition().x, c.x) << c.blood;
    }
}

// Damage after death must not pay again, by either route: 50 - 46 leaves 4, the next 10 kills, and
// the two later calls change neither the counters nor the coins.
TEST_F(BotTest, ABlastKillPaysOneCoinAndCountsOnce) {
    Quiet();
    UserDataKit::SetCoins(10);
    enemyLogic& bot = Spawn("Enemy2", {0, 0, 25});
    bot.blood = 50;
    bot.decreaseBlood(46);
    EXPECT_EQ(bot.blood, 4);
    EXPECT_FALSE(bot.bDead);
    bot.decreaseBlood(10);
    bot.decreaseBlood(10);  // already dead: nothing more
    bot.ReceiveDamage(10);
    EXPECT_TRUE(bot.bDead);
    EXPECT_EQ(game().IKillEnemyNum, 1);
    EXPECT_EQ(game().WeKillEnemyNumInTeamMode, 1);
    EXPECT_EQ(UserDataKit::GetCoins(), 11);
    // The body stays for a while after the kill, so the count is read only after 2.1 seconds.
    dev.RunSeconds(2.1);
    EXPECT_EQ(Count("EnemyTag"), 0);
}

// Distance is measured to the surface of the collider, not to the bot's position. A gap of 3 in a
// radius of 6 costs 46 * (1 - 3 / 6) = 23. The gap of -0.2 puts the blast inside the collider,
// where even a radius of 0 does full damage.
TEST_F(BotTest, BlastsHurtBotsAndThePlayerByDistance) {
    struct Case {
        float gap;  // from the blast to the nearest point of the bot's collider
        float radius;
        int damage;
    } cases[] = {{0, 6, 46}, {3, 6, 23}, {6, 6, 0}, {8, 6, 0}, {-0.2f, 0, 46}, {0.5f, 0, 0}};
    Quiet();
    for (const Case& c : cases) {
        enemyLogic& bot = Spawn("Enemy1", {0, 0, 20});
        // The capsule's radius is 0.4: its bounds start 0.4 from its axis.
        Blast({0.4f + c.gap, 0.9f, 20}, c.radius);
        EXPECT_EQ(bot.blood, 100 - c.damage) << c.gap << " in " << c.radius;
        // Each case needs a fresh bot at full blood, and a leftover one would stand in the same
        // place.
        tv::DestroyImmediate(bot.gameObject());
    }
    tv::Vector3 p = player().transform()->position();
    player().blood = 100;
    // 3.4 units from the player's axis is again a gap of 3, so 100 - 23 = 77.
    Blast(p + tv::Vector3{0, 0, 0.4f + 3}, 6);
    EXPECT_EQ(player().blood, 77);
    Blast(p + tv::Vector3{0, 0, 0.4f}, 6, "7");  // a networked shooter's blast spares the player
    EXPECT_EQ(player().blood, 77);
}

TEST_F(BotTest, EmptyOpponentListsKeepTheOldPick) {
    Load("FreeRun2");
    dev.Step();
    // With no friends left, the enemies have an empty list to pick from, and the player is the one
    // opponent that remains.
    for (auto* e : tv::FindGameObjectsWithTag("FriendTag")) tv::DestroyImmediate(e);
    game().enemyBotNum = 0;
    game().PauseState = true;
    for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) {
        auto* bot = e->GetComponent<enemyLogic>();
        // 3 marks the old pick, and the null target makes the bot look for a new one on the next
        // step.
        bot->intRandomNum = 3;
        bot->bTargetIsPlayer = false;
        bot->target = nullptr;
    }
    game().PauseState = false;
    dev.Step();
    for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) {
        int pick = e->GetComponent<enemyLogic>()->intRandomNum;
        // Either the old pick stands or the player was chosen. A new index into the empty list
        // would point at nothing.
        EXPECT_TRUE(pick == 3 || pick == enemyLogic::kPlayerPick) << pick;
    }
}

TEST_F(BotTest, FifteenWallHitsMakeABotGiveUpItsTarget) {
    Quiet();
    enemyLogic& bot = Spawn("Enemy1", {0, 0, 25});
    // Starting at 13 saves thirteen shots: the first hit makes 14, and the second is the
    // fifteenth, which resets the counter to 0.
    bot.shootWallNum = 13;
    auto wallHit = [&] {
        tv::GameObject* b =
            tv::Instantiate(tv::LoadResource("BotBullet"), {0, 2, 32}, tv::Quaternion::Identity());
        auto* bullet = b->GetComponent<BulletEnemy>();
        // The bullet must know its shooter before it flies, as the wall hit is counted on that
        // bot.
        bullet->SetParentObject(bot.gameObject());
        bullet->SetParent("EnemyTag");
        dev.StepFrames(2);
    };
    wallHit();
    EXPECT_EQ(bot.shootWallNum, 14);
    wallHit();
    EXPECT_EQ(bot.shootWallNum, 0);
}

TEST_F(BotTest, BulletsHurtByTheirShootersTypeAndSpareFellowEnemiesInKillMode) {
    Quiet();
    enemyLogic& shooter = Spawn("Enemy3", {0, 0, 25});
    enemyLogic& fellow = Spawn("Enemy1", {-6, 0, 25});
    tv::GameObject* b =
        tv::Instantiate(tv::LoadResource("BotBullet"), {-6, 1, 23}, tv::Quaternion::Identity());
    auto* bullet = b->GetComponent<BulletEnemy>();
    bullet->SetParentObject(shooter.gameObject());
    bullet->SetParent("EnemyTag");
    // The damage is drawn at random between 30 and 40 for this shooter, so one draw would prove
    // little about the range.
    for (int i = 0; i < 20; ++i) {
        int d = bullet->DrawDamage();
        EXPECT_TRUE(d >= 30 && d <= 40) << d;
    }
    dev.StepFrames(10);  // flies through the fellow enemy
    EXPECT_EQ(fellow.blood, 100);
    // Unhurt blood alone could mean a miss or a bullet used up. That the bullet still exists shows
    // it was not spent on the fellow enemy.
    EXPECT_TRUE(tv::Find("BotBullet(Clone)") != nullptr);
    tv::DestroyImmediate(shooter.gameObject());
    // Once the shooter is gone its type can no longer be asked, and the damage becomes a fixed 25.
    EXPECT_EQ(bullet->DrawDamage(), 25);
}

// A floor with a wall between a bot and its target.
nlohmann::json WallScene() {
    auto box = [](const char* name, std::array<float, 3> pos, std::array<float, 3> scale, const char* tag) {
        return nlohmann::json{{"name", name},
                              {"tag", tag},
                              {"position", pos},
                              {"scale", scale},
                              {"components", {{{"type", "BoxCollider"}}}}};
    };
    // The floor's top lies at y = 0, as its centre is at -0.5 and it is 1 thick. The wall spans x
    // from -13 to 7, and the floor x from -15 to 15, so there is a way round at both ends. The
    // start and the goal share x = -4, which puts the wall across the straight line.
    return {{"objects",
             {box("Floor", {0, -0.5f, 0}, {30, 1, 30}, "City2"),
              box("Wall", {-3, 1.5f, 0}, {20, 3, 0.6f}, "City"),
              {{"name", "Navigation"}, {"components", {{{"type", "BattleNavigation"}}}}},
              {{"name", "Goal"}, {"position", {-4, 0, 8}}}}}};
}

TEST_F(BotTest, BotsWalkRoundWallsToTheirTargetAndNeverStandStill) {
    auto r = dev.scenes().LoadSceneFromJson("WallYard", WallScene(), "test");
    ASSERT_TRUE(r.ok()) << r.error();
    tv::GameObject* go = tv::Instantiate(tv::LoadResource("Enemy3"), {-4, 0, -8}, tv::Quaternion::Identity());
    auto* mover = go->GetComponent<BotMover>();
    // A short fight distance makes the bot walk nearly up to the goal instead of stopping to shoot
    // from afar.
    mover->fightDistance = 0.5f;
    dev.Step();
    auto* bot = go->GetComponent<enemyLogic>();
    bot->target = tv::Find("Goal")->transform();
    float worstStill = 0;
    bool reached = false;
    for (int f = 0; f < 60 * 20 && !reached; ++f) {
        dev.Step();
        tv::Vector3 p = go->transform()->position();
        // The wall's faces lie at z = -0.3 and 0.3, widened by 0.4 for the bot's own radius. If
        // the scene's wall is moved or resized, these limits must follow.
        ASSERT_FALSE(p.x < 7 && p.z > -0.3f - 0.4f && p.z < 0.3f + 0.4f && p.x > -13)
            << "inside the wall at " << f;
        worstStill = std::max(worstStill, mover->stillSeconds());
        // Anywhere within 3 of the goal has z above 5, so the bot must have passed the wall to
        // count as arrived.
        reached = tv::Distance(p, {-4, 0, 8}) < 3;
    }
    EXPECT_TRUE(reached);
    EXPECT_LT(worstStill, 2.0f);
}

}  // namespace
}  // namespace battletest
