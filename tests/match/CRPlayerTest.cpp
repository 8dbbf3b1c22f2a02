/*
 * Checks the rules of the local player: health and its return, death and round results, falls,
 * hits, the prop list and the record that describes the player to others. The tests mostly write a
 * field or call one method, then step the device so that the per-frame update turns it into a
 * result. Where a table of cases needs a fresh player, Load() runs inside the loop. Role follows
 * the record's team in a step, so a test that sets the team must step before it relies on the
 * role.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/CRPlayer.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {

class CRPlayerTest : public PlayerSceneTest {
protected:
    // Stands on the floor, lifts the player by `height` and lets it fall, one tenth of a second a
    // frame; returns the health lost on landing.
    int FallFrom(float height) {
        dev.Step(0.1);
        dev.Step(0.1);
        player().m_TimeCount = -1000;  // no regeneration during the fall
        // Read after the two settling steps, so that nothing from standing up on the floor is
        // counted in the result.
        const int before = player().m_Blood;
        tv::Vector3 p = PlayerPosition();
        player().transform()->SetPosition({p.x, p.y + height, p.z});
        // Ends when the player is back within a centimetre of the starting height, or after 120
        // steps, twelve seconds, if it never lands. The extra step after the loop lets the landing
        // be charged.
        for (int i = 0; i < 120 && PlayerPosition().y > p.y + 0.01f; ++i) dev.Step(0.1);
        dev.Step(0.1);
        return before - player().m_Blood;
    }
};

std::vector<std::string> Icons(const std::vector<CRSTProp>& list) {
    std::vector<std::string> out;
    for (const CRSTProp& p : list) out.push_back(p.PropIconName);
    return out;
}

}  // namespace

// Both roles gain 50 points, the cop in 5 ticks and the robber in 25, which is 10 and 2 a tick on
// average. Five ticks of 61 frames take 305 frames, about 5.08 s, so the second run adds a
// sixtieth of a second for each tick and a little slack.
TEST_F(CRPlayerTest, HealthComesBackByRole) {
    struct Case {
        CRPlayerType role;
        int seconds;
    } cases[] = {{CRPlayerType::PlayerCop, 5}, {CRPlayerType::PlayerRobber, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Load();
        player().m_Playertype = c.role;
        player().m_Blood = 50;
        player().m_TimeCount = 0;
        // A tick comes on the first frame a whole second has gathered, 61 frames at 60 a second.
        dev.RunSeconds(c.seconds - 1);
        EXPECT_LT(player().m_Blood, 100);
        dev.RunSeconds(1 + c.seconds / 60.0 + 0.05);
        EXPECT_EQ(player().m_Blood, 100);
        dev.RunSeconds(3);
        EXPECT_EQ(player().m_Blood, 100) << "never above full";
    }
}

TEST_F(CRPlayerTest, ARobberKilledDuringThePauseDiesOnResume) {
    manager().myPlayerInfo->mNickName = "Nick";
    player().m_Blood = 0;
    game().OnGamePaused();
    // Health is already 0, yet the player must stay alive while the game is paused; the death is
    // handled in the first step after resuming.
    dev.StepFrames(10);
    EXPECT_EQ(player().m_Lifestate, CRLifeState::Live);
    game().OnGameResume();
    dev.Step();
    EXPECT_EQ(player().m_Lifestate, CRLifeState::Null);
    EXPECT_EQ(PlayerPosition(), tv::Find("SpawnPosition/PositionDead")->transform()->position());
    EXPECT_EQ(Plays("die"), 1);
    ASSERT_FALSE(manager().mMessageList.empty());
    EXPECT_EQ(manager().mMessageList.back().substr(manager().mMessageList.back().size() - 12), " was killed!");
    // Still sent as alive: a dead player is never sent as Dead.
    EXPECT_EQ(player().mPlayerInfo->mStatus, 1);
    // Longer than the 61 frames a tick of regeneration needs, so a tick that still ran would show.
    dev.StepFrames(70);
    EXPECT_EQ(player().m_Blood, 0) << "no regeneration once dead";
}

TEST_F(CRPlayerTest, TheCopsDeathLosesTheRoundAndTheFirstResultStands) {
    player().mPlayerInfo->mTeam = 1;
    // The step copies team 1 into the player's role; without it the death would be judged for the
    // old role.
    dev.Step();
    ASSERT_EQ(player().m_Playertype, CRPlayerType::PlayerCop);
    // Below zero, not exactly zero: a hit can take health past 0, and that has to count as death
    // too.
    player().m_Blood = -5;
    dev.Step();
    CRPlayerInfo& rec = *player().mPlayerInfo;
    EXPECT_EQ(rec.mWinOrLose, 1);
    EXPECT_EQ(rec.mConnnectStatus, 6);
    EXPECT_EQ(PlayerPosition(), tv::Find("SpawnPosition/PositionDeadCop")->transform()->position());
    // On its own a time-out gives the cop result 0, as the next test shows. The round is already
    // recorded as lost with 1, and that must stay.
    manager().mGameRoundTimeRest = 0;
    dev.Step();
    EXPECT_EQ(rec.mWinOrLose, 1) << "the time-out does not turn the lost round into a win";
}

// Running out of time loses the round for the robber, team 2, with result 1, and wins it for the
// cop, team 1, with result 0. The rest of 0.005 s is shorter than one frame, so a single step
// passes the end.
TEST_F(CRPlayerTest, TheTimeOutDecidesByRole) {
    struct Case {
        int team;
        int result;
    } cases[] = {{2, 1}, {1, 0}};
    for (const auto& c : cases) {
        Load();
        player().mPlayerInfo->mTeam = c.team;
        manager().mGameRoundTimeRest = 0.005f;
        dev.Step();
        EXPECT_EQ(player().mPlayerInfo->mWinOrLose, c.result) << c.team;
        EXPECT_EQ(player().mPlayerInfo->mConnnectStatus, 6);
    }
}

// The heights are 4, 5, 7 and 9 frames of 0.981 plus 0.45 for a short landing frame, so the falls
// last 0.5, 0.6, 0.8 and 1.0 s. The costs fit 110 points a second over the whole fall: 0.6 * 110 =
// 66. Exactly half a second is still free.
TEST_F(CRPlayerTest, FallsCostOnlyPastHalfASecond) {
    // d frames of a tenth: the fast frames plus the landing one.
    struct Case {
        float height;
        int cost;
    } cases[] = {{3.92f + 0.45f, 0}, {4.9f + 0.45f, 66}, {6.87f + 0.45f, 88}, {8.83f + 0.45f, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Load();
        EXPECT_EQ(FallFrom(c.height), c.cost);
    }
}

TEST_F(CRPlayerTest, StandingThroughALongFrameOrARespawnCostsNothing) {
    dev.Step(0.1);
    // A two second frame is far past the half second limit, so frame length alone must not be
    // taken for time spent falling.
    dev.Step(2.0);
    EXPECT_EQ(player().m_Blood, 100);
    // Falling hard, then put back on a spawn point: the next check skips the fall.
    tv::Vector3 p = PlayerPosition();
    player().transform()->SetPosition({p.x, p.y + 30, p.z});
    for (int i = 0; i < 10; ++i) dev.Step(0.1);
    // Makes sure the respawn really interrupts a fall; otherwise the health check below would
    // prove nothing.
    ASSERT_TRUE(player().falling);
    game().OnRespawn();
    dev.Step(0.1);
    dev.Step(0.1);
    EXPECT_EQ(player().m_Blood, 100);
    EXPECT_GE(player().lastFallTime, 0);
}

TEST_F(CRPlayerTest, TheFallCostIsClampedAndHealthStopsAtMinusAThousand) {
    // At 110 points a second, ten seconds would cost about 1100, so the 1000 comes from the limit
    // on a single fall.
    EXPECT_EQ(FallFrom(100), 1000) << "ten seconds of falling";
    player().m_Blood = -990;
    // A fall from 6 costs more than the 66 of one from 5.35, while only ten points are left above
    // the lower limit.
    FallFrom(6);
    EXPECT_EQ(player().m_Blood, -1000);
}

TEST_F(CRPlayerTest, ThePropListKeepsTheOrderKindsWereFirstHeld) {
    player().PickUpOneProp("1");
    // The list is brought up to date in the step, so the club has its place before the ladder is
    // held.
    dev.Step();
    player().PickUpOneProp("4");
    player().PickUpOneProp("1");
    dev.Step();
    EXPECT_EQ(Icons(player().m_Propslist), (std::vector<std::string>{"club_0", "ladder"}));
    EXPECT_EQ(player().m_Propslist[0].PropNum, 2);
    EXPECT_TRUE(dev.log().Contains("PickUpOneProp: add one m_STProps "));
    player().m_STProps[1].PropNum = 0;  // both clubs dropped
    // At a count of zero the club loses its place. Picked up again it goes to the end, behind the
    // ladder, not back to the front.
    dev.Step();
    EXPECT_EQ(Icons(player().m_Propslist), (std::vector<std::string>{"ladder"}));
    player().PickUpOneProp("1");
    dev.Step();
    EXPECT_EQ(Icons(player().m_Propslist), (std::vector<std::string>{"ladder", "club_0"}));
}

// The types run up to 6, so "7" is the first one past the table. "2.0" is refused although its
// value is whole, and the long number does not fit in 32 bits. The whole table is compared, so a
// stray write to another kind would show too.
TEST_F(CRPlayerTest, OnlyPropTypesOfTheTableArePickedUp) {
    const auto before = player().m_STProps;
    for (const char* t : {"7", "-1", "100", "x", "", "2.0", "99999999999"}) player().PickUpOneProp(t);
    EXPECT_EQ(player().m_STProps, before);
    EXPECT_FALSE(dev.log().Contains("PickUpOneProp: add one m_STProps "));
    player().PickUpOneProp("6");
    EXPECT_EQ(player().m_STProps[6].PropNum, 1);
}

// The text is the striker's number, an @ and the damage. The number must equal the sender's, and
// damage from 0 to 61 is accepted, so 62 is refused. 2147483648 is one more than a 32-bit int
// holds. A leading plus is read as part of the number, but a space is not. Player 9 agrees with
// its own text and is refused all the same, as the scene has no such player.
TEST_F(CRPlayerTest, OnlyGenuineHitsLowerHealth) {
    // The scene's remote cop is player 2, its robber player 3; the local player is a robber.
    struct Case {
        int sender;
        const char* text;
        int damage;  // -1: refused
    } cases[] = {
        {3, "3@20", 20},         {2, "2@60", 60},        {3, "3@0", 0},          {3, "3@61", 61},
        {2, "3@20", -1},         {0, "3@20", -1},        {3, "3@62", -1},        {3, "3@-1", -1},
        {3, "5@x", -1},          {3, "5", -1},           {3, "5@2147483648", -1}, {3, "3@20@1", -1},
        {3, "", -1},             {3, "@", -1},           {3, "3@", -1},          {9, "9@10", -1},
        {3, "3@ 20", -1},        {3, "+3@20", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Full health before each case keeps the damage of one from adding to the next.
        player().m_Blood = 100;
        player().DamageFrom(c.sender, c.text);
        EXPECT_EQ(player().m_Blood, c.damage < 0 ? 100 : 100 - c.damage);
    }
}

TEST_F(CRPlayerTest, HitsNeedTheRolesThatMayFightAnOpenDoorAndARunningMatch) {
    player().m_Playertype = CRPlayerType::PlayerCop;
    player().DamageFrom(2, "2@10");
    EXPECT_EQ(player().m_Blood, 100) << "a cop does not hurt the cop";
    player().DamageFrom(3, "3@10");
    EXPECT_EQ(player().m_Blood, 90) << "a robber hurts the cop";

    manager().mEDoorOpenOrClose = 0;
    player().DamageFrom(3, "3@10");
    EXPECT_EQ(player().m_Blood, 90) << "not before the door opens";
    // The door is opened again first, so that only the pause can be the reason for refusing the
    // next hit.
    manager().mEDoorOpenOrClose = 1;
    game().OnGamePaused();
    player().DamageFrom(3, "3@10");
    EXPECT_EQ(player().m_Blood, 90) << "not while paused";
    game().OnGameResume();

    player().m_Blood = -990;
    // -990 - 61 would be -1051; health stops at -1000, as it does after a fall.
    player().DamageFrom(3, "3@61");
    EXPECT_EQ(player().m_Blood, -1000);
}

TEST_F(CRPlayerTest, AHitFlashesTheScreenForATenthOfASecond) {
    auto* red = tv::Find("MainScene/BloodScreenEffect")->GetComponent<tv::ScreenImage>();
    player().DamageFrom(3, "3@5");
    EXPECT_TRUE(red->enabled());
    EXPECT_EQ(Plays("hurt"), 1);
    dev.RunSeconds(0.15);
    EXPECT_FALSE(red->enabled());
}

// Door state 255 stands for no server chosen yet: the team in the record is then ignored and the
// role stays robber. From 0 on, the team decides the role.
TEST_F(CRPlayerTest, TheRecordFollowsThePlayerAndItsTeamOnlyOnceTheServerIsChosen) {
    CRPlayerInfo& rec = *player().mPlayerInfo;
    rec.mTeam = 1;
    manager().mEDoorOpenOrClose = 255;
    dev.Step();
    EXPECT_EQ(player().m_Playertype, CRPlayerType::PlayerRobber) << "the lobby team is only a preference";
    manager().mEDoorOpenOrClose = 0;
    move().actionState = playerActionState::hug;
    dev.Step();
    EXPECT_EQ(player().m_Playertype, CRPlayerType::PlayerCop);
    EXPECT_EQ(rec.mHp, player().m_Blood);
    EXPECT_EQ(rec.mPosition, PlayerPosition());
    EXPECT_EQ(rec.mActionStatus, 11);
    EXPECT_EQ(rec.mWeaponType, 0);
    Hold("Bow");
    dev.Step();
    EXPECT_EQ(rec.mWeaponType, 3);
}

// States up to 5 are sent as they are, 6 is sent as 0, and those above it move down by one, so 7
// becomes 6 and 18 becomes 17. A state outside the range, such as 19 or -1, is sent as 0.
TEST_F(CRPlayerTest, ActionsMapOntoTheRecordsNumbers) {
    struct Case {
        int state, sent;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 0}, {7, 6}, {18, 17}, {19, 0}, {-1, 0}};
    for (const auto& c : cases) {
        move().actionState = static_cast<playerActionState>(c.state);
        EXPECT_EQ(player().getActionStatus(), c.sent) << c.state;
    }
}

TEST_F(CRPlayerTest, TheMatchStartLeavesOnlyTheHandInTheHands) {
    Hold("Sword");
    Hold("Bow");
    ASSERT_EQ(hands().allWeapons.size(), 3u);
    player().m_Playertype = CRPlayerType::PlayerCop;
    // Hands and prop list are separate: for a cop, InitProp leaves the list with sword and bow
    // while the hands go back to the bare hand.
    player().InitProp();
    dev.Step();
    EXPECT_EQ(hands().allWeapons.size(), 1u);
    EXPECT_EQ(hands().SelectedWeapon->weaponName, "hand");
    EXPECT_TRUE(item("Hand").gameObject()->activeSelf());
    EXPECT_FALSE(item("Bow").gameObject()->activeSelf());
    EXPECT_EQ(Icons(player().m_Propslist), (std::vector<std::string>{"sword_0", "bow_0"}));
}

}  // namespace matchtest
