/*
 * Drives the multiplayer manager with the texts a peer could send and checks what it keeps, drops,
 * logs and shows. Player records enter through Receive, where a sender's first record only claims
 * a slot and the next one fills it. Hits and kill credits enter through Routed and end at the
 * local soldier, while notices collect in mMessageList. SetUp loads the online mode with the local
 * player as id "1" on team 1, and the tests address and forge messages against that identity.
 * Load(false) switches to the local mode, which has a shorter silence limit.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "profile/UserData.h"
#include "team_net/LobbyDataReader.h"

namespace team_nettest {
namespace {

using Args = tv::net::Args;
using Ids = std::vector<std::string>;

class ZarnMultiplayerManagerTest : public TeamNetSceneTest {
protected:
    void SetUp() override {
        Load();
        // Addresses such as {"1"} and shooter texts such as "1@30" below depend on this id, and
        // team 1 makes the local player count as a cop.
        mgr().myPlayerInfo.mId = "1";
        mgr().myPlayerInfo.mTeam = 1;
    }
    // The sender is the id the transport reports, while param carries the id the peer claims.
    // Keeping them apart lets a test forge one against the other.
    void Routed(int32_t sender, Ids peers, const std::string& target, const std::string& method,
                const std::string& param) {
        mgr().OnTransMessage(Call(sender, "TransMessageToObject", {peers, target, method, param, false}));
    }
};

TEST_F(ZarnMultiplayerManagerTest, AFreshLocalRecordExistsFromCreationInBothModes) {
    // Online the first frame builds it: stored nickname, a side, in the battle.
    EXPECT_EQ(mgr().myPlayerInfo.mNickName, "New Player");
    EXPECT_EQ(mgr().myPlayerInfo.mConnnectStatus, static_cast<int>(ConnectStatus::InGame));
    // Loading again replaces the manager, so the id and team given in SetUp are gone and the
    // record is back to its untouched state.
    Load(false);
    EXPECT_EQ(mgr().myPlayerInfo.mTeam, 0);
    EXPECT_EQ(mgr().myPlayerInfo.mConnnectStatus, static_cast<int>(ConnectStatus::Nil));
    EXPECT_TRUE(mgr().myPlayerInfo.free());
}

TEST_F(ZarnMultiplayerManagerTest, ForgedAndMalformedRecordsChangeNothing) {
    struct Case {
        const char* what;
        int32_t sender;
        std::string text;
        const char* logged;  // "" when the drop is silent or only a warning
    };
    std::string bad = Record("3");
    bad.replace(0, 3, "x");  // health "x"
    // Each row spoils one thing in a record that is otherwise accepted. Cutting at the last
    // underscore removes exactly one field, so a short record is refused as a whole instead of
    // being partly applied.
    const Case cases[] = {
        {"another player's id", 3, Record("4"), ""},
        {"the free-slot id", 3, Record("null"), ""},
        {"an empty id", 3, Record(""), ""},
        {"our own id", 1, Record("1"), ""},
        {"a number that cannot be read", 3, bad, "Exception: input string was not in a correct format (mHp)"},
        {"17 fields", 3, Record("3").substr(0, Record("3").rfind('_')), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(c.sender, c.text);
        EXPECT_EQ(Occupied(), 0);
        // No notice may appear either: a refused record must not announce a player.
        EXPECT_TRUE(mgr().mMessageList.empty());
        if (*c.logged) {
            EXPECT_TRUE(dev.log().Contains(c.logged));
        }
    }
    Receive(3, Record("3", 2, 5, "Bob"));
    ASSERT_EQ(Occupied(), 1);
    // The notice says "New Player" although the text carried "Bob", because the slot was only just
    // added and still has the default name.
    EXPECT_EQ(mgr().mMessageList.back(), "New Player(id-3) Connected!");
    EXPECT_EQ(mgr().otherPlayersInfoList[0].mTeam, 0) << "the first text only adds the sender";
    Receive(3, Record("3", 2, 5, "[FF0000]Bob[-] the great and mighty"));
    EXPECT_EQ(mgr().otherPlayersInfoList[0].mTeam, 2);
    // Without the tags the text is "Bob the great and mighty"; its first 16 characters end after
    // "an".
    EXPECT_EQ(mgr().otherPlayersInfoList[0].mNickName, "Bob the great an") << "tags gone, 16 code points";
}

TEST_F(ZarnMultiplayerManagerTest, OnlyHitsAndKillsForTheSoldierAddressedToUsArrive) {
    Join(3, 2, "Rob");
    const int coins = UserDataController::GetCoins();
    struct Case {
        const char* what;
        int32_t sender;
        Ids peers;
        const char* target;
        const char* method;
        std::string param;
    };
    // The valid call is sender 3, address {"1"}, "ExampleCharacter", "PlayerDamageStrOnline",
    // "3@20", and the damage rows each depart from it in one respect. With {"4", "1"} our id comes
    // second, and that is not enough to be addressed.
    const Case dropped[] = {
        {"no address", 3, {}, "ExampleCharacter", "PlayerDamageStrOnline", "3@20"},
        {"addressed to another player", 3, {"4", "1"}, "ExampleCharacter", "PlayerDamageStrOnline", "3@20"},
        {"another object", 3, {"1"}, "ZarnMultiplayerManager", "OnlineRefresh", ""},
        {"another method", 3, {"1"}, "ExampleCharacter", "PlayerDamage", "20"},
        {"a shooter that is not the sender", 3, {"1"}, "ExampleCharacter", "PlayerDamageStrOnline", "4@20"},
        {"damage that is not a number", 3, {"1"}, "ExampleCharacter", "PlayerDamageStrOnline", "3@lots"},
        {"a kill we never hit", 3, {"1"}, "ExampleCharacter", "AddOneKill", "3"},
    };
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.what);
        Routed(c.sender, c.peers, c.target, c.method, c.param);
        EXPECT_EQ(soldier().blood, 100);
        EXPECT_EQ(soldier().killedNum, 0);
        EXPECT_EQ(UserDataController::GetCoins(), coins);
    }
    mgr().OnTransMessage(Call(3, "TransMessageToObject", {std::string("1"), std::string("x")}));  // wrong types
    // The control: the valid call lands and takes 20 from 100. The result 80 also shows that the
    // malformed call before it did no damage and did not stop later messages.
    Routed(3, {"1"}, "ExampleCharacter", "PlayerDamageStrOnline", "3@20");
    EXPECT_EQ(soldier().blood, 80);
}

TEST_F(ZarnMultiplayerManagerTest, AKillCreditCountsOnceAndOnlyForARecentHit) {
    Join(3, 2, "Rob");
    Join(4, 2, "Ann");
    const int coins = UserDataController::GetCoins();
    // Sending a hit is what makes a later credit possible: "1@30" names us as the shooter and
    // player 3 as the one hit. The credit must then come from player 3 and carry id 3.
    mgr().sendMessageToPeersAdapt({"3"}, "ExampleCharacter", "PlayerDamageStrOnline", "1@30", false);
    Routed(4, {"1"}, "ExampleCharacter", "AddOneKill", "3");  // someone else claims the kill
    Routed(3, {"1"}, "ExampleCharacter", "AddOneKill", "4");  // the victim names another
    EXPECT_EQ(soldier().killedNum, 0);
    // The first credit uses up the hit, so the identical second one finds nothing to pay for. One
    // kill is worth 3 coins and adds 1 to the worldwide count.
    Routed(3, {"1"}, "ExampleCharacter", "AddOneKill", "3");
    Routed(3, {"1"}, "ExampleCharacter", "AddOneKill", "3");  // a replay
    EXPECT_EQ(soldier().killedNum, 1);
    EXPECT_EQ(UserDataController::GetCoins(), coins + 3);
    EXPECT_EQ(ZarnMultiplayerManager::GetWorldwideMultiplayerKillData(), 1);
    // Either text may appear, since the headshot prefix is not the same from kill to kill.
    EXPECT_TRUE(mgr().mMessageList.back() == "New Player Kill Rob" ||
                mgr().mMessageList.back() == "Headshot:   New Player Kill Rob");

    mgr().sendMessageToPeersAdapt({"4"}, "ExampleCharacter", "PlayerDamageStrOnline", "1@30", false);
    // Apart from the delay this is a complete, valid credit, so the unchanged count shows that the
    // hit has expired by 5.5 s.
    dev.RunSeconds(5.5);
    Routed(4, {"1"}, "ExampleCharacter", "AddOneKill", "4");  // too late
    EXPECT_EQ(soldier().killedNum, 1);
}

TEST_F(ZarnMultiplayerManagerTest, ASilentPlayerLeavesAfter900FramesWithItsName) {
    Join(3, 2, "Rob");
    dev.StepFrames(898);
    EXPECT_EQ(Occupied(), 1);
    // Without this reset the player would be gone two frames later; with it he survives another
    // 899 frames and leaves on the 900th.
    Receive(3, Record("3", 2, 5, "Rob"));  // a record resets the count
    dev.StepFrames(899);
    EXPECT_EQ(Occupied(), 1);
    dev.StepFrames(1);
    EXPECT_EQ(Occupied(), 0);
    EXPECT_EQ(mgr().mMessageList.back(), "Rob Disconnected!");
}

TEST_F(ZarnMultiplayerManagerTest, AvatarsFollowTheirSoldiersTeam) {
    Join(3, 1, "Rob");
    // Sent twice because the first record only adds the player; after the second, team 0 is really
    // his recorded team and not just a default.
    Receive(4, Record("4", 0));  // no team: no avatar
    Receive(4, Record("4", 0));
    dev.Step();
    ASSERT_TRUE(mgr().otherPlayerObject[0]);
    EXPECT_EQ(mgr().otherPlayerObject[0]->name(), "TestCop(Clone)");
    EXPECT_FALSE(mgr().otherPlayerObject[1]);
    mgr().SynTeamNumber();
    // Counts the local player and Rob, both on team 1; player 4 has no side and is left out.
    EXPECT_EQ(mgr().mCopTeamPlayers + mgr().mRobberTeamPlayers, 2);

    // A change of side takes two frames: the first removes the cop avatar and leaves the slot
    // empty, the second builds the robber. Code that reads otherPlayerObject must expect that gap.
    Receive(3, Record("3", 2, 5, "Rob"));
    dev.Step();
    EXPECT_FALSE(mgr().otherPlayerObject[0]);
    dev.Step();
    ASSERT_TRUE(mgr().otherPlayerObject[0]);
    EXPECT_EQ(mgr().otherPlayerObject[0]->name(), "TestRobber(Clone)");
    EXPECT_EQ(mgr().otherPlayerObject[0]->GetComponent<NetPlayerController>()->pInfo.mNickName, "Rob");

    mgr().OnRecordReceived(Call(3, "x", {}), true);  // no text: dropped
    mgr().onPeerDisconnect("3");
    dev.Step();
    EXPECT_FALSE(mgr().otherPlayerObject[0]);
}

TEST_F(ZarnMultiplayerManagerTest, TeamCountsIncludeRemoteSoldiersOnceTheirRecordsArrive) {
    mgr().SynTeamNumber();
    // The one cop is the local player, who is counted without any record arriving.
    EXPECT_EQ(mgr().mCopTeamPlayers, 1);
    EXPECT_EQ(mgr().mRobberTeamPlayers, 0);
    Receive(3, Record("3", 2));
    mgr().SynTeamNumber();
    EXPECT_EQ(mgr().mRobberTeamPlayers, 0) << "added but its record not yet kept";
    Receive(3, Record("3", 2));
    mgr().SynTeamNumber();
    EXPECT_EQ(mgr().mRobberTeamPlayers, 1);
    // Our own id is not reported as a team mate, so the answer is false for "1" as well as for the
    // opponent "3".
    EXPECT_TRUE(mgr().CheckIfInOneTeam("1") == false);
    EXPECT_FALSE(mgr().CheckIfInOneTeam("3"));
}

TEST_F(ZarnMultiplayerManagerTest, TheRoundClockTakesTheLongestAndStopsAtZero) {
    dev.RunSeconds(10);
    // The round lasts 600 s, so 10 s of play leave 590.
    EXPECT_NEAR(mgr().mGameRoundTimeRest, 590, 0.1);
    PlayerInfo late("3");
    // mGameRoundTime is time already played. The highest value among the players wins: 599.5
    // leaves 0.5, and 700 would leave -100 but is held at 0.
    late.mGameRoundTime = 599.5f;
    Join(3);
    Receive(3, late.ParsePlayerInfoToString());
    dev.Step();
    EXPECT_NEAR(mgr().mGameRoundTimeRest, 0.5, 0.01);
    late.mGameRoundTime = 700;
    Receive(3, late.ParsePlayerInfoToString());
    dev.Step();
    EXPECT_EQ(mgr().mGameRoundTimeRest, 0);
    EXPECT_EQ(LobbyDataReader::TimeText(mgr().mGameRoundTimeRest), "Time - 0 : 0");
    // 93.7 s is one minute and 33.7 s; the fraction is cut off, not rounded, and the parts are not
    // padded with zeros.
    EXPECT_EQ(LobbyDataReader::TimeText(93.7f), "Time - 1 : 33");
}

TEST_F(ZarnMultiplayerManagerTest, TheMessageLineKeepsTheNewest64AndCleansPeerText) {
    for (int i = 0; i < 70; ++i) mgr().BroadcastMessageOnline("line " + std::to_string(i));
    ASSERT_EQ(mgr().mMessageList.size(), 64u);
    EXPECT_EQ(mgr().mMessageList.front(), "line 6");
    mgr().BroadcastMessageOnline(std::string(300, 'a'));
    EXPECT_EQ(mgr().mMessageList.back().size(), 256u);
    mgr().OnMessageReceived(Call(3, "AddMessageOnline", {std::string("[00FF00]Free coins[-] at ") + std::string(200, 'x')}));
    // Peer text is held to 100 characters, against 256 for our own. The tags go before the cut:
    // "Free coins at " takes 14 characters and leaves 86 for the x's.
    EXPECT_EQ(mgr().mMessageList.back(), "Free coins at " + std::string(86, 'x'));
}

TEST_F(ZarnMultiplayerManagerTest, KillMessagesNameTheVictimOrNothing) {
    Join(3, 2, "Rob");
    std::vector<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        mgr().BroadcastKillEventMessageOnlineAdapt(i % 2 ? "3" : "9");
        // Read after each broadcast, because the list keeps just 64 lines and could not hold all
        // 200.
        seen.push_back(mgr().mMessageList.back());
    }
    int headshots = 0;
    for (const auto& s : seen) {
        bool head = s.rfind("Headshot:   ", 0) == 0;
        headshots += head;
        // The prefix is 12 characters long with its three spaces. Player "9" is unknown, so his
        // message ends after "Kill " with no name.
        std::string rest = head ? s.substr(12) : s;
        EXPECT_TRUE(rest == "New Player Kill Rob" || rest == "New Player Kill ") << s;
    }
    EXPECT_GT(headshots, 0);
    // The headshot share is bounded loosely, between 1 and 29 of 200, because the exact number may
    // differ from run to run.
    EXPECT_LT(headshots, 30);
}

TEST_F(ZarnMultiplayerManagerTest, TheLocalModeOnlyLogsItsTransportsCallbacks) {
    Load(false);
    mgr().receivedConnectionRequestFromPeer("p1");
    mgr().onPeerPickerCanceled();
    mgr().onPeerConnected("p2");
    mgr().receivedRawBytes("secret chat");
    EXPECT_TRUE(dev.log().Contains("receivedConnectionRequestFromPeer: p1"));
    EXPECT_TRUE(dev.log().Contains("PeerPickerCancelled event fired "));
    EXPECT_TRUE(dev.log().Contains("PeerConnected event fired with peerId: p2"));
    // The log gives the length of the payload, 11 bytes for "secret chat", and not its text.
    EXPECT_TRUE(dev.log().Contains("receivedRawBytes: 11 bytes"));
    // The connected peer does take a slot; 300 silent frames free it, where the online mode waits
    // 900.
    EXPECT_EQ(Occupied(), 1);
    EXPECT_TRUE(mgr().keepSendingFlag);
    dev.StepFrames(300);
    EXPECT_EQ(Occupied(), 0) << "300 frames locally";
    // Nothing is checked after this call; it has to return normally although the peer's slot is
    // already free.
    mgr().sendMessageToPeersAdapt({"p2"}, "ExampleCharacter", "PlayerDamageStrOnline", "1@5", false);
}

}  // namespace
}  // namespace team_nettest
