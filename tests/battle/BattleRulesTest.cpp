/*
 * Checks the battle's pure rule functions without a device or a scene: each test passes values
 * straight in and compares the result, mostly from tables that mix ordinary cases with the limits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/BattleTypes.h"

namespace {

// Damage falls linearly from 46 at the centre to 0 at the radius and drops its fraction: 1 in 4
// gives 46 * 0.75 = 34.5, so 34. With a radius of zero or less, only distance 0 still hurts.
TEST(BattleRulesTest, BlastDamageFallsWithDistanceAndSurvivesARadiusOfZero) {
    struct Case {
        float distance, radius;
        int damage;
    } cases[] = {{0, 6, 46}, {3, 6, 23}, {5.9f, 6, 0}, {6, 6, 0},   {9, 6, 0},
                 {1, 4, 34}, {0, 0, 46}, {0.5f, 0, 0}, {0, -2, 46}, {1, -2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(battle::BlastDamage(c.distance, c.radius), c.damage) << c.distance << " in " << c.radius;
}

// Only the number before the bar counts, so "0 | 60" is empty despite its reserve. Texts that do
// not start with a number are not empty, which keeps "NA" weapons usable.
TEST(BattleRulesTest, AmmunitionTextsThatMeanEmpty) {
    struct Case {
        const char* text;
        bool empty;
    } cases[] = {{"12 | 60", false}, {"0 | 60", true}, {"0", true},       {"-1", true}, {"NA", false},
                 {"", false},        {"| 60", false},  {"reload", false}, {"7", false}};
    for (const Case& c : cases) EXPECT_EQ(battle::AmmoTextMeansEmpty(c.text), c.empty) << c.text;
}

TEST(BattleRulesTest, BarsClampTheirFill) {
    EXPECT_FLOAT_EQ(battle::BarFraction(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(battle::BarFraction(-20, 100), 0);
    EXPECT_FLOAT_EQ(battle::BarFraction(150, 100), 1);
    // A maximum of zero or less gives an empty bar instead of a division by it.
    EXPECT_FLOAT_EQ(battle::BarFraction(50, 0), 0);
    EXPECT_FLOAT_EQ(battle::BarFraction(50, -5), 0);
}

// Names match whole: "FreeRun03" is not read as 3, and unlisted names fall back to Kill.
TEST(BattleRulesTest, SceneNamesGiveTheirModes) {
    struct Case {
        const char* scene;
        BattleMode mode;
    } cases[] = {{"FreeRun", BattleMode::Kill},           {"FreeRun2", BattleMode::Team},
                 {"FreeRun3", BattleMode::LocalOnline},   {"FreeRun10_1", BattleMode::LocalOnline},
                 {"FreeRun5_1", BattleMode::LocalOnline}, {"FreeRun11", BattleMode::Kill},
                 {"FreeRun03", BattleMode::Kill},         {"MainMenu", BattleMode::Kill}};
    for (const Case& c : cases) EXPECT_EQ(battle::ModeFromSceneName(c.scene), c.mode) << c.scene;
}

TEST(BattleRulesTest, WeaponNamesAndSaturatingCounters) {
    EXPECT_EQ(battle::WeaponTypeFromName("Blaser R93"), WeaponType::AWP);
    EXPECT_EQ(battle::WeaponTypeFromName("STW-25"), WeaponType::STW_25);
    EXPECT_EQ(battle::WeaponTypeFromName("BallisticKnife"), WeaponType::BallisticKnife);
    // An unknown name falls back to Deagle.
    EXPECT_EQ(battle::WeaponTypeFromName("Bazooka"), WeaponType::Deagle);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // A plain addition would overflow a signed integer here, which C++ leaves undefined.
    EXPECT_EQ(battle::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(battle::SaturatingAdd(kMax - 1, 1), kMax);
}

}  // namespace
