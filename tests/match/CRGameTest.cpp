/*
 * Runs a simulated device through the match scene and checks the round controller from scene load
 * to reload. The tests write to state it shares with the manager, the player and the preferences,
 * or fire director events, then read back match state, positions, panels, sounds, the victory
 * count and the scene load count. Values set on the manager take effect on the next step, while
 * director events act at once. Timed behaviour is checked just before and just after it is due.
 * Tests that run several endings build a new device per case, so the counts start from zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/UIMenuDirector.h"
#include "match/CRExampleSkin.h"
#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {

// The robber's point is not predictable here, so a match with any of SpawnPosition/Position1 to
// Position20 passes. The scene must hold these objects, because the lookup result is used without
// a check.
bool IsRobberSpawnPoint(tv::Vector3 p) {
    for (int i = 1; i <= 20; ++i)
        if (p == tv::Find("SpawnPosition/Position" + std::to_string(i))->transform()->position()) return true;
    return false;
}

// This device pressed start, and every player has ended the round with this ending and result.
void EndTheRound(CRGameOverAnimationType type, int result) {
    // The start event clears bStartButton, which makes this device a participant with a result.
    // Without it the round ends by reloading the scene and shows no win.
    UIMenuDirector::mInstance->GenCRStartEvent();
    CRMultiplayerManager& mgr = *CRMultiplayerManager::mInstance;
    mgr.myPlayerInfo->mGameOverAnimationtType = static_cast<int>(type);
    mgr.myPlayerInfo->mWinOrLose = result;
    // No step runs between these writes, so the controller sees the ending, the result and the end
    // flag together on the next frame.
    mgr.mAllIsGameEnd = true;
}

class CRGameTest : public MatchSceneTest {};

}  // namespace

TEST_F(CRGameTest, CreationFindsTheSceneObjects) {
    dev.Step();
    EXPECT_EQ(game().m_Gamestate, CRGameState::InGame);
    EXPECT_EQ(game().goDoors.size(), 2u);
    EXPECT_EQ(game().goEntranceDoor.get(), tv::Find("Portal/Entrance"));
    EXPECT_EQ(game().entranceDoorPosition, tv::Vector3(5, 0, 5));
    EXPECT_EQ(game().m_InitCopPosition, tv::Vector3(-30, 1, 0));
    EXPECT_TRUE(game().bStartButton);
    // 4.5 seconds is the pause after a normal ending; other endings replace it when the round
    // ends.
    EXPECT_FLOAT_EQ(game().m_WaitTime, 4.5f);
}

TEST_F(CRGameTest, PortalShowsOnceWhenTheServerPlayerIsChosen) {
    dev.StepFrames(3);
    EXPECT_EQ(PositionOf("Portal/Entrance"), tv::Vector3(0, -100, 0));  // waiting room: nothing shown
    manager().mEDoorOpenOrClose = 0;
    dev.Step();
    EXPECT_EQ(PositionOf("Portal/Entrance"), tv::Vector3(5, 0, 5));
    EXPECT_TRUE(game().bDisplayEdoor);
    // Moved once: a later state, or the portal moved away by somebody else, does not bring it back.
    tv::Find("Portal/Entrance")->transform()->SetPosition({1, 2, 3});
    // Leaving 0 and coming back makes a second change to 0, so this covers more than a value that
    // merely stays put.
    manager().mEDoorOpenOrClose = 255;
    dev.Step();
    manager().mEDoorOpenOrClose = 0;
    dev.Step();
    EXPECT_EQ(PositionOf("Portal/Entrance"), tv::Vector3(1, 2, 3));
}

TEST_F(CRGameTest, PlayerIsPlacedOnceWithTheStartingPropsOfItsRole) {
    struct Case {
        CRPlayerType role;
        int theme;
        std::vector<std::string> propsList;
    } cases[] = {{CRPlayerType::PlayerRobber, 0, {}},
                 {CRPlayerType::PlayerCop, 0, {"sword_0", "bow_0"}},
                 {CRPlayerType::PlayerCop, 2, {"sword_2", "bow_2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        dev.prefs().SetInt("PlayerThemeType", c.theme);
        // The theme preference is written before this call, so the rebuilt scene can pick it up
        // whenever it reads it.
        SetUp();  // a fresh scene per case
        dev.Step();
        // Set after the first step, because the player takes its role from its team on that frame
        // and could replace an earlier value.
        player().m_Playertype = c.role;
        const tv::Vector3 start = PositionOf("ExampleCharacter");
        dev.StepFrames(2);
        EXPECT_EQ(PositionOf("ExampleCharacter"), start) << "not before the door opens";

        manager().mEDoorOpenOrClose = 1;
        dev.Step();
        tv::Vector3 placed = PositionOf("ExampleCharacter");
        // A cop goes to the single point held in m_InitCopPosition, a robber to one of the
        // numbered spawn points.
        if (c.role == CRPlayerType::PlayerCop)
            EXPECT_EQ(placed, tv::Vector3(-30, 1, 0));
        else
            EXPECT_TRUE(IsRobberSpawnPoint(placed));
        std::vector<std::string> icons;
        for (const auto& p : player().m_Propslist) icons.push_back(p.PropIconName);
        // The order counts as well as the names: a cop with theme 2 must hold sword_2, then bow_2.
        // A robber's list stays empty, yet both roles get the m_STProps slots checked below.
        EXPECT_EQ(icons, c.propsList);
        EXPECT_EQ(player().m_STProps[0].PropNum, 1);
        EXPECT_EQ(player().m_STProps[1].PropIconName, "club_" + std::to_string(c.theme));

        // A spot that is neither the cop's point nor the start position, so a second placement
        // would show up.
        tv::Find("ExampleCharacter")->transform()->SetPosition({9, 9, 9});
        dev.StepFrames(3);
        EXPECT_EQ(PositionOf("ExampleCharacter"), tv::Vector3(9, 9, 9)) << "placed once per scene load";
    }
}

TEST_F(CRGameTest, EndOfRoundWaitsByHowTheRoundEndedThenCountsOneVictory) {
    struct Case {
        CRGameOverAnimationType type;
        float wait;
        const char* sound;
    } cases[] = {{CRGameOverAnimationType::GameOverNormal, 4.5f, nullptr},
                 {CRGameOverAnimationType::GameOverBombExplosion, 7.5f, "JailOnfireAudio"},
                 {CRGameOverAnimationType::GameOverDriveBoat, 12.5f, "BoatSailAudio"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // A device per case keeps the preferences and play records apart. From here on game() and
        // the director instance must reach the scene loaded last, not the one from SetUp.
        tv::Device fresh(MatchDeviceOptions());
        ASSERT_TRUE(fresh.scenes().LoadSceneNow("CRTest").ok());
        fresh.Step();
        EndTheRound(c.type, 0);
        EXPECT_FALSE(game().bStartButton);
        fresh.Step();
        EXPECT_EQ(game().m_Gamestate, CRGameState::GameOver);
        EXPECT_FLOAT_EQ(game().m_WaitTime, c.wait);
        auto& plays = fresh.Service<tv::AudioPlayRecord>();
        if (c.sound) {
            EXPECT_EQ(plays.CountOf(c.sound), 1);
        }
        // The sum also rules out the other ending's sound: a bomb gives 1 + 0, a normal ending 0 +
        // 0.
        EXPECT_EQ(plays.CountOf("JailOnfireAudio") + plays.CountOf("BoatSailAudio"), c.sound ? 1 : 0);

        // Brackets the end of the pause. For a normal ending the checks fall at 4.4 and 4.6
        // seconds after the step that noticed the end, so nothing may be shown or counted early.
        fresh.RunSeconds(c.wait - 0.1);
        EXPECT_FALSE(UIMenuDirector::mInstance->IsPanelShown(PanelTag::YouWinPanel));
        EXPECT_EQ(fresh.prefs().GetInt("VictoryNumber", 0), 0);
        fresh.RunSeconds(0.2);
        EXPECT_TRUE(UIMenuDirector::mInstance->IsPanelShown(PanelTag::YouWinPanel));
        EXPECT_FALSE(UIMenuDirector::mInstance->IsPanelShown(PanelTag::YouDiePanel));
        EXPECT_EQ(fresh.prefs().GetInt("VictoryNumber", 0), 1);
        EXPECT_EQ(plays.CountOf("WinAudio"), 1);
    }
}

TEST_F(CRGameTest, ResultDecidesPanelSoundAndVictoryCount) {
    struct Case {
        int result;
        PanelTag panel;
        const char* sound;
        int victories;
    } cases[] = {{0, PanelTag::YouWinPanel, "WinAudio", 1},
                 {1, PanelTag::YouLosePanel, "LoseAudio", 0},
                 {255, PanelTag::Nil, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        tv::Device fresh(MatchDeviceOptions());
        ASSERT_TRUE(fresh.scenes().LoadSceneNow("CRTest").ok());
        fresh.Step();
        UIMenuDirector::mInstance->GenCRStartEvent();
        // Put up before the end so the later check means something. It must be gone even for
        // result 255, where no win or lose panel takes its place.
        UIMenuDirector::mInstance->PopPanel(PanelTag::YouDiePanel);  // a robber who died this round
        manager().myPlayerInfo->mWinOrLose = c.result;
        manager().mAllIsGameEnd = true;
        // No ending type is set, so the pause is the default 4.5 seconds and 5 seconds outlasts
        // it.
        fresh.RunSeconds(5);
        auto& ui = *UIMenuDirector::mInstance;
        EXPECT_FALSE(ui.IsPanelShown(PanelTag::YouDiePanel));
        EXPECT_EQ(ui.IsPanelShown(PanelTag::YouWinPanel), c.panel == PanelTag::YouWinPanel);
        EXPECT_EQ(ui.IsPanelShown(PanelTag::YouLosePanel), c.panel == PanelTag::YouLosePanel);
        auto& plays = fresh.Service<tv::AudioPlayRecord>();
        EXPECT_EQ(plays.CountOf("WinAudio") + plays.CountOf("LoseAudio"), c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(plays.CountOf(c.sound), 1);
        }
        EXPECT_EQ(fresh.prefs().GetInt("VictoryNumber", 0), c.victories);
        EXPECT_EQ(game().m_Gamestate, CRGameState::GameOver);
        // The count of 1 is the explicit load above, so the controller has not reloaded by itself.
        EXPECT_EQ(fresh.scenes().loadCount(), 1) << "the round waits for the restart button";
    }
}

TEST_F(CRGameTest, DeviceThatNeverPressedStartReloadsWithoutAResult) {
    dev.Step();
    // A winning result on purpose: the missing start event alone must keep it from being counted.
    manager().myPlayerInfo->mWinOrLose = 0;
    manager().mAllIsGameEnd = true;
    dev.Step();
    // Kept because manager() answers for the new scene after the reload. It is read only before
    // that point.
    CRMultiplayerManager* before = &manager();
    dev.RunSeconds(4.4);
    EXPECT_EQ(dev.scenes().loadCount(), 1);
    EXPECT_FALSE(before->isRestartNewRound);
    dev.RunSeconds(0.2);
    EXPECT_EQ(dev.scenes().loadCount(), 2);
    EXPECT_EQ(tv::CurrentSceneName(), "CRTest");
    EXPECT_EQ(Victories(), 0);
    EXPECT_EQ(Plays("WinAudio"), 0);
    EXPECT_EQ(game().m_Gamestate, CRGameState::InGame);  // the new round's controller
}

TEST_F(CRGameTest, ResumingAfterTheEndDoesNotRunTheEndAgain) {
    dev.Step();
    director().GenCRStartEvent();
    manager().myPlayerInfo->mWinOrLose = 0;
    manager().mAllIsGameEnd = true;
    dev.Step();
    // Pause and resume, play and restart buttons while the end pause runs.
    director().GenGamePauseEvent();
    director().GenGameResumeEvent();
    // Resuming restores InGame while mAllIsGameEnd is still true, so the next frame meets the same
    // conditions that started the end sequence. It must still run just once.
    EXPECT_EQ(game().m_Gamestate, CRGameState::InGame);
    dev.Step();
    director().GenGamePlayEvent();
    director().GenGameResartEvent();
    // Long enough for two pauses of 4.5 seconds in a row, so a second sequence would have finished
    // and raised the counts to 2.
    dev.RunSeconds(10);
    EXPECT_EQ(Victories(), 1);
    EXPECT_EQ(Plays("WinAudio"), 1);
}

TEST_F(CRGameTest, HubEventsSetTheMatchState) {
    dev.Step();
    director().GenGamePauseEvent();
    EXPECT_EQ(game().m_Gamestate, CRGameState::GamePause);
    director().GenGameResumeEvent();
    EXPECT_EQ(game().m_Gamestate, CRGameState::InGame);
    // Game over from the hub ends the match without the end-of-round sequence.
    director().GenGameOverEvent();
    EXPECT_EQ(game().m_Gamestate, CRGameState::GameOver);
    // Everything a win needs is now in place, so only the GameOver state already reached holds the
    // sequence back. The 13 seconds below exceed the longest pause, 12.5.
    manager().myPlayerInfo->mWinOrLose = 0;
    manager().mAllIsGameEnd = true;
    director().GenCRStartEvent();
    dev.RunSeconds(13);
    EXPECT_EQ(Victories(), 0);
    EXPECT_EQ(dev.scenes().loadCount(), 1);
    // A disabled controller hears nothing.
    game().SetEnabled(false);
    director().GenGameResumeEvent();
    EXPECT_EQ(game().m_Gamestate, CRGameState::GameOver);
}

TEST_F(CRGameTest, RestartEventReloadsAfterTheWaitAndKeepsTheConnection) {
    dev.Step();
    CRMultiplayerManager* before = &manager();
    director().GenCRRestartEvent();
    // The reload is due half a second after the pause: 4.5 + 0.5 = 5 seconds, checked at 4.9 and
    // 5.1. The manager's restart flag must still be clear at 4.9, so it is not raised when the
    // event arrives.
    dev.RunSeconds(4.9);
    EXPECT_EQ(dev.scenes().loadCount(), 1);
    EXPECT_FALSE(before->isRestartNewRound);
    dev.RunSeconds(0.2);
    EXPECT_EQ(dev.scenes().loadCount(), 2);
}

TEST_F(CRGameTest, RestartAfterTheEndWaitsOutThatRoundsPause) {
    struct Case {
        CRGameOverAnimationType type;
        double pause;
    } cases[] = {{CRGameOverAnimationType::GameOverNormal, 4.5},
                 {CRGameOverAnimationType::GameOverBombExplosion, 7.5},
                 {CRGameOverAnimationType::GameOverDriveBoat, 12.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        tv::Device fresh(MatchDeviceOptions());
        ASSERT_TRUE(fresh.scenes().LoadSceneNow("CRTest").ok());
        fresh.Step();
        EndTheRound(c.type, 1);
        fresh.RunSeconds(c.pause + 0.1);
        ASSERT_TRUE(UIMenuDirector::mInstance->IsPanelShown(PanelTag::YouLosePanel));
        UIMenuDirector::mInstance->GenCRRestartEvent();
        // The wait is counted from the restart event and uses this round's pause again, plus half
        // a second. After a bomb that is 7.5 + 0.5 = 8 seconds, checked at 7.9 and 8.1.
        fresh.RunSeconds(c.pause + 0.4);
        EXPECT_EQ(fresh.scenes().loadCount(), 1);
        fresh.RunSeconds(0.2);
        EXPECT_EQ(fresh.scenes().loadCount(), 2);
    }
}

TEST_F(CRGameTest, RestartAtOnceKeepsTheConnectionThroughTheReload) {
    dev.Step();
    game().RestartWithNoWaitation();
    // The flag is raised during the call, but the load itself waits for the next step, which
    // leaves the old manager time to see it.
    EXPECT_TRUE(manager().isRestartNewRound);  // read by the manager as the old scene goes
    EXPECT_EQ(dev.scenes().loadCount(), 1);
    dev.Step();
    EXPECT_EQ(dev.scenes().loadCount(), 2);
    EXPECT_EQ(tv::CurrentSceneName(), "CRTest");
    // This is the new scene's manager, which starts with the flag clear, so one restart does not
    // mark the next.
    EXPECT_FALSE(manager().isRestartNewRound);
}

TEST_F(CRGameTest, RespawnPutsTheLivingPlayerAtARobberSpawnPoint) {
    dev.Step();
    // Each field gets a value that the respawn must overwrite. The cop role shows that respawning
    // ignores the role: the player lands on a robber point, not at the cop's (-30, 1, 0).
    player().m_Playertype = CRPlayerType::PlayerCop;
    player().m_Lifestate = CRLifeState::Null;
    player().m_Blood = -20;
    player().lastFallTime = 3;
    CRExampleSkin::mInstance->characterChoose = true;
    director().GenRespawnEvent();
    EXPECT_TRUE(IsRobberSpawnPoint(PositionOf("ExampleCharacter")));
    EXPECT_EQ(player().m_Lifestate, CRLifeState::Live);
    EXPECT_EQ(player().m_Blood, 100);
    EXPECT_EQ(player().lastFallTime, -1);
    EXPECT_FALSE(CRExampleSkin::mInstance->characterChoose);
}

TEST_F(CRGameTest, ChatLineIsNicknameThenFilteredMessage) {
    dev.Step();
    director().GenSendMsgEvent("you bastard cop");
    ASSERT_FALSE(manager().mMessageList.empty());
    // With no nickname stored the name is "New Player". The filtered word becomes three asterisks
    // whatever its length, and the rest of the text is kept.
    EXPECT_EQ(manager().mMessageList.back(), "New Player : you *** cop");
    // The nickname is read for each message, so a change applies to the next line without a
    // reload.
    dev.prefs().SetString("LocalMultiplayerNickName", "Kim");
    director().GenSendMsgEvent("hi");
    EXPECT_EQ(manager().mMessageList.back(), "Kim : hi");
}

}  // namespace matchtest
