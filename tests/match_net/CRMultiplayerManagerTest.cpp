// The session manager on one device: slots, time-outs, messages, the round length, records of a
// previous round, results and the local mode. Records arrive through OnOtherPlayersInfo with the
// sender's number, as the relay would deliver them.
#include <gtest/gtest.h>

#include "match/CRGame.h"
#include "match/Register.h"
#include "match_net/CRNetText.h"
#include "platform/core/Engine.h"
#include "profile/UserData.h"
#include "tests/match_net/Fixture.h"

namespace match_nettest {
namespace {

// These are the plain numbers that travel in a record's text. In-game 5 and robber 2 are also what
// CRPlayerInfoTest's sample writes for its enum values.
constexpr int32_t kInGame = 5, kEndGame = 6, kReady = 3;
constexpr int32_t kCop = 1, kRobber = 2;

// A bare Rec is a player in the running round: a robber with no elapsed time, no result yet (255)
// and not the server (1; the server writes 0). Tests name only what differs, and designated
// initialisers have to follow the order of the fields here.
struct Rec {
    int32_t status = kInGame;
    int32_t team = kRobber;
    float clock = 0;
    int32_t win = 255;
    int32_t server = 1;
    std::string nick = "Nick";
    bool captain = false, pilot = false;
    int32_t anim = 0;
};

// The text comes from the record's own writer, so it is well formed. Fields that Rec lacks, such
// as hp and position, keep the initial values of a new record.
std::string Text(int id, const Rec& r) {
    CRPlayerInfoRecord p(std::to_string(id), r.nick);
    p.mConnnectStatus = r.status;
    p.mTeam = r.team;
    p.mGameRoundTime = r.clock;
    p.mWinOrLose = r.win;
    p.mServerOrClient = r.server;
    p.mCaptainReady = r.captain;
    p.mPilotReady = r.pilot;
    p.mGameOverAnimationtType = r.anim;
    return p.ParsePlayerInfoToString();
}

class ManagerTest : public MatchNetSceneTest {
protected:
    // The local player becomes number 1, so the remote ids in these tests start at 2, and a text
    // that claims id 1 is a claim to be the local player.
    void SetUp() override {
        dev.Step();  // the first frame: refresh
        Me().mId = "1";
    }
    // Twice: the first text adds the player, the second fills its record.
    void Arrive(int id, const Rec& r = {}) {
        Manager().OnOtherPlayersInfo(Text(id, r), id);
        Manager().OnOtherPlayersInfo(Text(id, r), id);
    }
    // A slot whose id is "null" is free. The ids come back in slot order, which lets tests ask for
    // the last slot with back().
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const auto& r : Manager().otherPlayersInfoList)
            if (r.mId != "null") ids.push_back(r.mId);
        return ids;
    }
};

TEST_F(ManagerTest, ARecordFillsOnlyTheSlotOfItsOwnSender) {
    // The nickname has 21 letters, A to U, and the slot keeps the first 16, up to P.
    Arrive(2, {.nick = "ABCDEFGHIJKLMNOPQRSTU"});
    EXPECT_EQ(Ids(), std::vector<std::string>{"2"});
    EXPECT_EQ(Manager().otherPlayersInfoList[0].mNickName, "ABCDEFGHIJKLMNOP");  // capped at 16
    // Arrive delivers the text twice, yet there is one line: only the delivery that takes the slot
    // announces the player.
    EXPECT_EQ(Manager().mMessageList, std::vector<std::string>{"New Player(id-2) Connected!"});

    // Two cases swap the id field for "null" or for nothing. The place is looked up in a text with
    // another nickname, which works because the id stands before the nickname and so has the same
    // offset in both.
    struct Case {
        const char* what;
        std::string text;
        int32_t sender;
    } forged[] = {
        {"another player's id", Text(2, {.nick = "Forged"}), 3},
        {"the free-slot id", Text(2, {.nick = "Forged"}).replace(Text(2, {}).find("_2_"), 3, "_null_"), 2},
        {"no id", Text(2, {.nick = "Forged"}).replace(Text(2, {}).find("_2_"), 3, "__"), 2},
        {"the local id", Text(1, {.nick = "Forged"}), 1},
        {"no sender", Text(4, {.nick = "Forged"}), 0},
    };
    // Player 2's slot stays filled through the whole loop. A refused text must neither take a new
    // slot nor change the one in use, so both the ids and the stored nickname are compared after
    // each case.
    for (const auto& c : forged) {
        Manager().OnOtherPlayersInfo(c.text, c.sender);
        EXPECT_EQ(Ids(), std::vector<std::string>{"2"}) << c.what;
        EXPECT_EQ(Manager().otherPlayersInfoList[0].mNickName, "ABCDEFGHIJKLMNOP") << c.what;
    }
}

TEST_F(ManagerTest, TwentySlotsAtMostAndSilentPlayersGoAfter900Frames) {
    // Ids 2 to 22 are 21 remote players for 20 slots, so the slots end up with 2 to 21.
    for (int id = 2; id <= 22; ++id) Arrive(id, {.nick = "P" + std::to_string(id)});
    EXPECT_EQ(Ids().size(), 20u);
    EXPECT_EQ(Ids().back(), "21");  // the 21st remote player is not tracked

    // Player 2 keeps sending a malformed text: still a sign of life.
    for (int f = 0; f < 899; ++f) {
        // The text has 8 fields instead of 22 and cannot fill a record, but its seventh field is
        // still the id 2 and matches the sender. That is enough to restart the count of silent
        // frames for player 2.
        Manager().OnOtherPlayersInfo("1_2_3_(0, 0, 0)_x_x_2_bad", 2);
        dev.Step();
    }
    EXPECT_EQ(Ids().size(), 20u);
    // This is the 900th frame since the others were last heard. Player 2 spoke just before the
    // previous frame and stays, while the other 19 lose their slots.
    dev.Step();
    EXPECT_EQ(Ids(), std::vector<std::string>{"2"});
    // The last line belongs to player 21, who held the last slot.
    EXPECT_EQ(Manager().mMessageList.back(), "P21 Disconnected!");
}

TEST_F(ManagerTest, TheMessageListKeepsTheLatest64LinesOfAtMost256Units) {
    for (int i = 0; i < 70; ++i) Manager().AddMessageLacal("line " + std::to_string(i));
    ASSERT_EQ(Manager().mMessageList.size(), 64u);
    EXPECT_EQ(Manager().mMessageList.front(), "line 6");
    Manager().AddMessageLacal(std::string(300, 'a'));
    EXPECT_EQ(Manager().mMessageList.back().size(), 256u);
    // The four bytes are one character outside the basic plane, which counts as two UTF-16 units.
    // 255 + 2 = 257 is over the limit, so the whole character goes and 255 letters stay; cutting
    // at exactly 256 would leave half a pair.
    Manager().AddMessageLacal(std::string(255, 'a') + "\xF0\x9F\x98\x80");  // a pair of units does not fit
    EXPECT_EQ(Manager().mMessageList.back(), std::string(255, 'a'));
}

TEST(PeerTexts, ChatLinesLoseTheirTagsButTheMatchNoticesKeepTheirColour) {
    using crnet::ShownPeerMessage;
    // The expected notice is built with the game's own colouring call. It must come through
    // unchanged, whereas a chat line in tags of its own is shown as bare text and cut to 100
    // characters.
    std::string ship = UtilityClass::StringWithColor("The ship sails! Jail break successfully!",
                                                     UtilityClass::ColorType::Red);
    EXPECT_EQ(ShownPeerMessage(ship), ship);
    EXPECT_EQ(ShownPeerMessage("[FF3366]Bob : you all lost[-]"), "Bob : you all lost");
    EXPECT_EQ(ShownPeerMessage(std::string(150, 'x')), std::string(100, 'x'));
    EXPECT_EQ(crnet::ShownName("[00FF00]Neo[-]_"), "Neo_");
}

TEST_F(ManagerTest, TheRoundLengthIsTheSettingWithin15To60Minutes) {
    struct Case {
        int minutes;
        float seconds;
    } cases[] = {{5, 900}, {15, 900}, {30, 1800}, {60, 3600}, {90, 3600}, {-3, 900}};
    // The setting is written before the scene loads, because the round length is worked out during
    // loading. 5 minutes and -3 both rise to 15 * 60 = 900 seconds, and 90 falls to 60 * 60 =
    // 3600.
    for (const auto& c : cases) {
        UserDataController::SetRoundTimeSetting(c.minutes);
        LoadMatchScene(dev, true);
        EXPECT_EQ(CRMultiplayerManager::CR_MAX_GAME_ROUND_TIME, c.seconds) << c.minutes;
        EXPECT_EQ(Manager().mGameRoundTimeRest, c.seconds) << c.minutes;
    }
    // The setting still holds -3 from the last case, which gave 900 above. Loading with false
    // gives 1800 seconds instead, so the setting plays no part there.
    LoadMatchScene(dev, false);
    EXPECT_EQ(CRMultiplayerManager::CR_MAX_GAME_ROUND_TIME, 1800);
}

TEST_F(ManagerTest, RecordsOfThePreviousRoundCountOnlyOnceTheyShowInGame) {
    Me().mConnnectStatus = kInGame;
    Me().mTeam = kRobber;
    Manager().mEDoorOpenOrClose = 1;
    // Each value would leave its own trace if the old record counted: the clock would cut the rest
    // from 900 to 600, the win would pass to the local robber, server 0 would name player 2 as the
    // server, and the captain together with player 3's pilot would make the ship sail.
    Rec old{.status = kEndGame, .clock = 300, .win = 0, .server = 0, .captain = true, .anim = 1};
    Arrive(2, old);
    Arrive(3, {.status = kEndGame, .pilot = true});
    dev.StepFrames(10);
    EXPECT_EQ(Manager().serverPeerId, "null");
    EXPECT_GT(Manager().mGameRoundTimeRest, 899);
    EXPECT_EQ(Me().mWinOrLose, 255);
    EXPECT_EQ(Me().mConnnectStatus, kInGame);
    EXPECT_EQ(Me().mGameOverAnimationtType, 0);
    EXPECT_FALSE(Manager().IsCaptainReady());
    EXPECT_FALSE(Manager().mAllIsGameEnd);

    // This round's records: player 2 is the server and its clock is ahead.
    Arrive(2, {.status = kInGame, .team = kCop, .clock = 100, .server = 0});
    // Player 3 now stands at the captain's post and nobody at the pilot's, so readiness can be
    // checked without ending the round.
    Arrive(3, {.status = kInGame, .captain = true});
    dev.Step();
    EXPECT_EQ(Manager().serverPeerId, "2");
    // The round lasts 900 seconds and the server reports 100 elapsed, which leaves 800.
    EXPECT_NEAR(Manager().mGameRoundTimeRest, 800, 0.1);
    EXPECT_TRUE(Manager().IsCaptainReady());
}

TEST_F(ManagerTest, TheClockTakesTheLargestValidElapsedTime) {
    Me().mConnnectStatus = kInGame;
    Manager().mEDoorOpenOrClose = 1;
    // Of 120 and 40 seconds the larger counts: 900 - 120 = 780. The smaller value of player 3
    // arrives later and must not turn the clock back.
    Arrive(2, {.clock = 120});
    Arrive(3, {.clock = 40});
    dev.Step();
    EXPECT_NEAR(Manager().mGameRoundTimeRest, 780, 0.1);
    EXPECT_NEAR(Me().mGameRoundTime, 120, 0.1);  // sent on as the largest known
    Arrive(4, {.clock = -50});
    dev.Step();
    EXPECT_NEAR(Manager().mGameRoundTimeRest, 780, 0.1);
    // A huge elapsed time is cut to 900, so the rest is exactly 0 and not negative.
    Arrive(5, {.clock = 1e9f});  // clamped to the round's length
    dev.Step();
    EXPECT_EQ(Manager().mGameRoundTimeRest, 0);
}

TEST_F(ManagerTest, AvatarsFollowTheirSlotsRecordAndSide) {
    Arrive(2, {.status = kReady, .team = kCop});  // still in its lobby: no avatar
    Arrive(3, {.team = 0});                       // no side yet: no avatar
    dev.Step();
    EXPECT_FALSE(Manager().otherPlayerObject[0]);  // nor any while the local player is in the lobby
    Me().mConnnectStatus = kInGame;
    dev.Step();
    EXPECT_FALSE(Manager().otherPlayerObject[0]);
    EXPECT_FALSE(Manager().otherPlayerObject[1]);

    // This record is filled by hand because Rec carries neither position nor hp. One delivery is
    // enough from here on, as player 2 already has its slot.
    CRPlayerInfoRecord cop("2", "Cop Carl");
    cop.mConnnectStatus = kInGame;
    cop.mTeam = kCop;
    cop.mPosition = {3, 1, -4};
    cop.mHp = 70;
    Manager().OnOtherPlayersInfo(cop.ParsePlayerInfoToString(), 2);
    dev.Step();
    tv::GameObject* avatar = Manager().otherPlayerObject[0].get();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->name(), "TestCop(Clone)");
    EXPECT_EQ(avatar->transform()->position(), (tv::Vector3{3, 1, -4}));
    // The component derives from the record, so this copy keeps just the record part and can be
    // compared with the slot.
    CRPlayerInfoRecord copied = *avatar->GetComponent<CRPlayerInfo>();
    EXPECT_EQ(copied, Manager().otherPlayersInfoList[0]);

    cop.mHp = 40;
    Manager().OnOtherPlayersInfo(cop.ParsePlayerInfoToString(), 2);
    dev.Step();
    // The pointer taken earlier is used again on purpose: a new record on the same side updates
    // the existing avatar and does not replace it.
    EXPECT_EQ(avatar->GetComponent<CRPlayerInfo>()->mHp, 40);

    // Changing sides: the old avatar goes, one of the other side comes the frame after.
    cop.mTeam = kRobber;
    Manager().OnOtherPlayersInfo(cop.ParsePlayerInfoToString(), 2);
    dev.Step();
    EXPECT_FALSE(Manager().otherPlayerObject[0]);
    dev.Step();
    ASSERT_TRUE(Manager().otherPlayerObject[0]);
    EXPECT_EQ(Manager().otherPlayerObject[0]->name(), "TestRobber(Clone)");

    Manager().OnPlayerLeft("2");
    // After the change of sides a new avatar needed a second frame to appear. Two frames are
    // therefore run here to show that none comes back for a player who left.
    dev.Step();
    dev.Step();
    EXPECT_FALSE(Manager().otherPlayerObject[0]);
    EXPECT_EQ(Manager().mMessageList.back(), "Cop Carl Disconnected!");
}

TEST_F(ManagerTest, EachDeviceTakesOverTheOthersResults) {
    struct Case {
        const char* what;
        int32_t myTeam;
        Rec remote;
        // Results are 0 for won, 1 for lost and 255 for undecided. A result from the other side is
        // turned round, so a robber's 0 becomes a cop's 1. A robber takes a teammate's 0 as it is,
        // and a cop takes nothing from another cop.
        int32_t want;
    } cases[] = {
        {"cop, robber escaped", kCop, {.team = kRobber, .win = 0}, 1},
        {"cop, robber lost", kCop, {.team = kRobber, .win = 1}, 0},
        {"robber, cop won", kRobber, {.team = kCop, .win = 0}, 1},
        {"robber, teammate escaped", kRobber, {.team = kRobber, .win = 0}, 0},
        {"cop ignores cops", kCop, {.team = kCop, .win = 0}, 255},
        {"no team, not considered", 0, {.team = kRobber, .win = 0}, 255},
        {"remote without a team", kRobber, {.team = 0, .win = 0}, 255},
    };
    // The scene is loaded afresh for each case, since a result or slot left from the case before
    // would decide the next one. The local id has to be set again after every load, as in SetUp.
    for (const auto& c : cases) {
        LoadMatchScene(dev, true);
        dev.Step();
        Me().mId = "1";
        Me().mTeam = c.myTeam;
        Me().mConnnectStatus = kInGame;
        Rec remote = c.remote;
        remote.status = kInGame;
        Arrive(2, remote);
        dev.Step();
        EXPECT_EQ(Me().mWinOrLose, c.want) << c.what;
    }
}

TEST_F(ManagerTest, TheShipSailsWithTwoDifferentRobbersAtItsPosts) {
    struct Case {
        const char* what;
        int32_t myTeam;
        bool myCaptain;
        // Both remote players join in every case. An empty Rec is thus a robber who is present but
        // stands at neither post.
        Rec a, b;
        bool sails;
    } cases[] = {
        {"two remote robbers", kCop, false, {.captain = true}, {.pilot = true}, true},
        {"local captain, remote pilot", kRobber, true, {.pilot = true}, {}, true},
        {"one robber at both posts", kCop, false, {.captain = true, .pilot = true}, {}, false},
        {"a cop at the pilot's post", kRobber, true, {.team = kCop, .pilot = true}, {}, false},
    };
    for (const auto& c : cases) {
        LoadMatchScene(dev, true);
        dev.Step();
        Me().mId = "1";
        Me().mTeam = c.myTeam;
        Me().mCaptainReady = c.myCaptain;
        Me().mConnnectStatus = kInGame;
        Arrive(2, c.a);
        Arrive(3, c.b);
        dev.Step();
        // Animation 1 marks the sailing ship. It needs one robber at each post, and the local
        // player counts as one of them.
        EXPECT_EQ(Me().mGameOverAnimationtType, c.sails ? 1 : 0) << c.what;
        if (!c.sails) continue;
        EXPECT_EQ(Me().mConnnectStatus, kEndGame) << c.what;
        // Sailing ends the round for both sides at once: a local cop gets 1, lost, and a local
        // robber gets 0, won.
        EXPECT_EQ(Me().mWinOrLose, c.myTeam == kCop ? 1 : 0) << c.what;
    }
}

TEST_F(ManagerTest, TheServerLeavingDecidesOnlyARunningRoundInTheControllersGameState) {
    RegisterMatchComponents();
    auto* game = dev.world().CreateObject("CRGame")->AddComponent<CRGame>();
    struct Case {
        const char* what;
        bool clockRuns;
        CRGameState state;
        bool wins;
    } cases[] = {
        {"before the clock", false, CRGameState::InGame, false},
        {"paused", true, CRGameState::GamePause, false},
        {"in the game", true, CRGameState::InGame, true},
    };
    // The scene is shared by these cases, so result and status are reset by hand. The winning case
    // has to stay last: the log is not cleared, and its line would make the check for a missing
    // line fail in a later case.
    for (const auto& c : cases) {
        Me().mWinOrLose = 255;
        Me().mConnnectStatus = kInGame;
        Arrive(2, {.server = 0});
        // No frame runs between the arrival and the departure, so the server's id is set here
        // directly.
        Manager().serverPeerId = "2";
        // A rest equal to the full round length means the clock has not started; 500 stands for a
        // running round.
        Manager().mGameRoundTimeRest = c.clockRuns ? 500 : CRMultiplayerManager::CR_MAX_GAME_ROUND_TIME;
        game->m_Gamestate = c.state;
        Manager().OnPlayerLeft("2");
        EXPECT_EQ(Me().mWinOrLose, c.wins ? 0 : 255) << c.what;
        EXPECT_EQ(Me().mConnnectStatus, c.wins ? kEndGame : kInGame) << c.what;
        EXPECT_EQ(dev.log().Contains(" server  leave !!!!!! "), c.wins) << c.what;
        EXPECT_EQ(Ids(), std::vector<std::string>{}) << c.what;
    }
}

class LocalModeTest : public MatchNetSceneTest {
protected:
    // False selects the local mode, as it does for LoadMatchScene.
    LocalModeTest() : MatchNetSceneTest(false) {}
};

TEST_F(LocalModeTest, PeerCallbacksLogTheirLinesAndFillTheSlots) {
    dev.Step();
    EXPECT_FALSE(Manager().keepSendingFlag);
    EXPECT_EQ(Me().mConnnectStatus, 1);  // the record is not taken from the network
    auto& m = Manager();
    m.receivedConnectionRequestFromPeer("7");
    m.peerBecameAvailable("7");
    m.peerBecameUnavailable("7");
    m.onPeerPickerCanceled();
    m.onPeerConnectedForVoiceChat("7");
    m.onPeerDisconnectedFromVoiceChat("7");
    m.onPeerConnected("7");
    m.onPeerConnected("seven");  // not a number: no slot
    for (const char* line : {"receivedConnectionRequestFromPeer: 7", "peerBecameAvailable: 7",
                             "peerBecameUnavailable: 7", "PeerPickerCancelled event fired ",
                             "Peer connected for voice chat: 7", "Peer disconnected from voice chat: 7",
                             "PeerConnected event fired with peerId: 7"})
        EXPECT_TRUE(dev.log().Contains(line)) << line;
    // The flag was off after the first frame and is on once a peer has connected.
    EXPECT_TRUE(m.keepSendingFlag);
    EXPECT_EQ(m.otherPlayersInfoList[0].mId, "7");
    EXPECT_EQ(m.otherPlayersInfoList[1].mId, "null");

    m.sendMessageToPeersAdapt({"7"}, "CRMultiplayerManager", "SetServerPlayer", "7", true);  // stays here
    // No frame has run since peer 7 connected, so 299 frames leave it one short of the local limit
    // of 300. The networked mode waits 900.
    dev.StepFrames(299);
    EXPECT_EQ(m.otherPlayersInfoList[0].mId, "7");
    dev.Step();  // 300 frames of silence locally
    EXPECT_EQ(m.otherPlayersInfoList[0].mId, "null");
    // No record ever arrived from this peer, so the line shows the initial nickname.
    EXPECT_EQ(m.mMessageList.back(), "PlayerX Disconnected!");

    m.onPeerConnected("8");
    // An explicit disconnect frees the slot within the call, with no frame in between.
    m.onPeerDisconnect("8");
    EXPECT_TRUE(dev.log().Contains("PeerDisconnected event fired with peerId: 8"));
    EXPECT_EQ(m.otherPlayersInfoList[0].mId, "null");
}

}  // namespace
}  // namespace match_nettest
