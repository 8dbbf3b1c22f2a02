/*
 * Checks how the result of one round becomes a rating, and how that rating becomes experience and
 * coins. A helper builds the round, the calculator rates it, and the rating is then passed back
 * together with the mode to get the rewards. Fixed rewards and share bonuses are checked on the
 * calculator and through the static facade.
 */
#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

GameValueForRatingCalc Play(int mode, int players, bool winner, int rank) {
    GameValueForRatingCalc v(mode);
    // With an odd number the enemy team gets the extra player: 5 splits into 2 and 3. The two
    // sizes add up to `players` again.
    v.mShModeValue.myTeamTotalPlayerNum = players / 2;
    v.mShModeValue.enemyTeamTotalPlayerNum = players - players / 2;
    v.mShModeValue.isWinner = winner;
    v.mShModeValue.rankInMyTeam = rank;
    return v;
}

TEST(Rating, OnePlayIsRatedByPlayersResultAndRank) {
    constexpr int kSh = int(GrowthGameModeTag::tStronghold);
    struct Case {
        int players;
        bool winner;
        int rank, rating, reward;
    } cases[] = {
        {8, true, 1, 7, 40},  {8, false, 7, 1, 2},   {8, false, 1, 4, 10}, {8, true, 4, 4, 10},
        {0, true, 1, 4, 10},  {2, false, 1, 2, 3},   {3, true, 1, 5, 15},  {4, true, 2, 4, 10},
        {5, true, 3, 4, 10},  {6, false, 2, 2, 3},   {9, true, 5, 4, 10},  {10, false, 6, 1, 2},
        {11, true, 6, 4, 10}, {12, false, 4, 3, 5},  {13, true, 1, 7, 40}, {20, false, 1, 6, 25},
        {20, false, 0, 2, 3}, {20, true, -4, 5, 15}, {21, true, 1, 0, 0},  {21, false, 1, 0, 0},
    };
    RewardCalcer calc;
    // Room size counts besides rank: winning in first place rates 4 with no players, 5 with three
    // and 7 with eight. Ranks of 0 or below still rate, while 21 players rate 0.
    for (const auto& c : cases) {
        const int rating = calc.GetOncePlayRating(Play(kSh, c.players, c.winner, c.rank));
        EXPECT_EQ(rating, c.rating) << c.players << " " << c.winner << " " << c.rank;
        EXPECT_EQ(calc.GetOncePlayExpReward(kSh, rating), c.reward);
        EXPECT_EQ(calc.GetOncePlayCoinsReward(kSh, rating), c.reward);
    }
    // Only the stronghold mode rates and pays.
    EXPECT_EQ(calc.GetOncePlayRating(Play(int(GrowthGameModeTag::tTeamDeathMatch), 8, true, 1)), 0);
    EXPECT_EQ(calc.GetOncePlayExpReward(int(GrowthGameModeTag::tTeamDeathMatch), 7), 0);
    EXPECT_EQ(calc.GetOncePlayCoinsReward(3, 7), 0);
    // Ratings just outside 0 to 7 pay nothing.
    EXPECT_EQ(calc.GetOncePlayExpReward(kSh, 8), 0);
    EXPECT_EQ(calc.GetOncePlayExpReward(kSh, -1), 0);
    // Team sizes near the largest integers do not wrap into a small room.
    GameValueForRatingCalc huge = Play(kSh, 0, true, 1);
    huge.mShModeValue.myTeamTotalPlayerNum = 2147483647;
    huge.mShModeValue.enemyTeamTotalPlayerNum = 2147483647;
    // Added in 32 bits, the two sizes would come to -2.
    EXPECT_EQ(calc.GetOncePlayRating(huge), 0);
}

TEST(Rating, FixedRewardsAndShareBonuses) {
    RewardCalcer calc;
    EXPECT_EQ(calc.GetSNSShareAfterLevelUpCoinsReward(99), 200);
    EXPECT_EQ(calc.GetSNSShareAfterLevelUpCoinsReward(1), 5);
    EXPECT_EQ(calc.GetSNSShareAfterLevelUpCoinsReward(100), 0);
    EXPECT_EQ(calc.GetSNSShareCoinsReward(), 20);
    EXPECT_EQ(calc.GetAppstoreRatingCoinsReward(), 300);
    // No scene is loaded, so these calls must answer without a manager.
    tv::Device dev;
    EXPECT_EQ(GrowthManagerKit::GetSNSShareCoinsReward(), 20);
    EXPECT_EQ(GrowthManagerKit::GetAppstoreRatingCoinsReward(), 300);
    EXPECT_EQ(GrowthManagerKit::GetMaxWeaponEquipNum(), 8);
}

}  // namespace
}  // namespace profiletest
