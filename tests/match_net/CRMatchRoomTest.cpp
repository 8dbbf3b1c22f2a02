// Whole rooms of devices in lockstep over the in-process relay: records, the one server player,
// the door and the clock, the combined end, players leaving, forged calls and the traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "platform/core/Engine.h"
#include "platform/net/NetService.h"
#include "match_net/CRLobbyDataReader.h"
#include "platform/ui/Widgets.h"
#include "tests/match_net/Fixture.h"

namespace match_nettest {
namespace {

constexpr int32_t kInGame = 5, kEndGame = 6;
constexpr std::uint32_t kLatency = 2;

// Counts the other players known to the current device. A free slot has the id "null" and the
// local player isn't in the list, so a full room of n gives n - 1. Like Me() and Manager(), it has
// to run inside On() or Each().
int Occupied() {
    int n = 0;
    for (const auto& r : Manager().otherPlayersInfoList) n += r.mId != "null";
    return n;
}

// Sends a routed call from the current device to the players in "to". Ids are player numbers
// written as text, and device i has number i + 1. The sender is taken out of the network targets,
// so it doesn't hear its own call, but the full list still travels in the message.
void Routed(const std::vector<std::string>& to, const std::string& target, const std::string& method,
            const std::string& param) {
    std::vector<int32_t> players;
    for (const auto& id : to)
        if (std::stoi(id) != tv::net::NetClient().LocalNumber()) players.push_back(std::stoi(id));
    ASSERT_TRUE(tv::net::NetClient()
                    .Call(1, "TransOnlineMessageToObject", {to, target, method, param, true},
                          tv::net::Target::Listed, players)
                    .ok());
}

// Until every device knows the one server player.
size_t ChooseServer(MatchRoom& room) {
    room.Step(30);  // the lobby is up: every record has arrived
    room.StartAll();
    // The door state is 255 while no server is chosen, 0 once one is, and 1 after the door opens.
    // Waiting for 0 on each device therefore waits for the choice to arrive everywhere.
    EXPECT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 0; }, 300));
    room.Step(30);  // the chosen player's record reaches everyone
    // room.size() means that no server was found, so callers check the result against it before
    // using it as an index.
    size_t server = room.size();
    room.Each([&](size_t i, tv::Device&) {
        if (Me().mServerOrClient == 0) server = i;
    });
    return server;
}

TEST(MatchRoom, ThreeFiveAndEightDevicesPlayOneRoundTogether) {
    for (int n : {3, 5, 8}) {
        SCOPED_TRACE(std::to_string(n) + " devices");
        MatchRoom room(n, 15, kLatency);
        room.Step(60);  // one second
        room.Each([&](size_t, tv::Device&) { EXPECT_EQ(Occupied(), n - 1); });

        size_t server = ChooseServer(room);
        ASSERT_LT(server, room.size());
        std::string serverId = std::to_string(server + 1);
        int servers = 0;
        room.Each([&](size_t i, tv::Device&) {
            // ChooseServer() returns just one index even if two devices believed they were the
            // server, so they are counted here. The server plays the cop, team 1, and the others
            // are robbers, team 2.
            servers += Me().mServerOrClient == 0;
            EXPECT_EQ(Manager().serverPeerId, serverId);
            EXPECT_EQ(Me().mTeam, i == server ? 1 : 2);
        });
        EXPECT_EQ(servers, 1);

        // A robber goes through the portal: the door opens everywhere within the relay's latency.
        size_t opener = server == 0 ? 1 : 0;
        room.On(opener, [](tv::Device&) { Manager().SetEntranceDoorState(true); });
        // -1 marks a device that hasn't seen the door open. The loop looks before it steps, so a
        // change visible at once counts as frame 0, and the last device may take kLatency + 1 = 3
        // frames. The minimum check fails if one of them never saw it.
        std::vector<int64_t> opened(room.size(), -1);
        int64_t start = room.frame();
        for (int f = 0; f < 20; ++f) {
            room.Each([&](size_t i, tv::Device&) {
                if (opened[i] < 0 && Manager().mEDoorOpenOrClose == 1) opened[i] = room.frame() - start;
            });
            room.Step();
        }
        EXPECT_LE(*std::max_element(opened.begin(), opened.end()), static_cast<int64_t>(kLatency) + 1);
        EXPECT_GE(*std::min_element(opened.begin(), opened.end()), 0);

        // Two seconds at 60 frames each. The clock starts at 15 * 60 = 900, so it must be under
        // 899 by now, and the devices may differ by less than a quarter of a second.
        room.Step(120);
        std::vector<float> rest;
        room.Each([&](size_t, tv::Device&) { rest.push_back(Manager().mGameRoundTimeRest); });
        auto [lo, hi] = std::minmax_element(rest.begin(), rest.end());
        EXPECT_LT(*hi, 899);
        EXPECT_LT(*hi - *lo, 0.25f);

        // Two robbers man the ship: the cop loses, every robber wins, all agree the round is over.
        std::vector<size_t> robbers;
        for (size_t i = 0; i < room.size(); ++i)
            if (i != server) robbers.push_back(i);
        // The two flags are set on different devices, so no device holds both in its own record.
        // The end can only come from combining the records that arrive.
        room.On(robbers[0], [](tv::Device&) { Me().mCaptainReady = true; });
        room.On(robbers[1], [](tv::Device&) { Me().mPilotReady = true; });
        EXPECT_TRUE(room.StepUntil([](size_t) { return Manager().mAllIsGameEnd; }, 240));
        room.Each([&](size_t i, tv::Device&) {
            // mWinOrLose is 0 for a win, 1 for a loss and 255 while undecided.
            EXPECT_EQ(Me().mWinOrLose, i == server ? 1 : 0);
            EXPECT_EQ(Me().mGameOverAnimationtType, 1);
            EXPECT_EQ(Me().mConnnectStatus, kEndGame);
            const auto& list = Manager().mMessageList;
            EXPECT_NE(std::find(list.begin(), list.end(),
                                "[FF3366]The ship sails! Jail break successfully![-]"),
                      list.end());
        });
    }
}

TEST(MatchRoom, ARestartedRoundIgnoresTheLastRoundsRecordsUntilTheyShowInGame) {
    MatchRoom room(3, 15, kLatency);
    size_t server = ChooseServer(room);
    ASSERT_LT(server, room.size());
    room.On(0, [](tv::Device&) { Manager().SetEntranceDoorState(true); });
    room.Step(30);
    std::vector<size_t> robbers;
    for (size_t i = 0; i < room.size(); ++i)
        if (i != server) robbers.push_back(i);
    room.On(robbers[0], [](tv::Device&) { Me().mCaptainReady = true; });
    room.On(robbers[1], [](tv::Device&) { Me().mPilotReady = true; });
    // The first round has to be really over here, or there would be no ended records left to
    // ignore.
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mAllIsGameEnd; }, 240));

    // One device restarts and starts at once; the others still send their ended round.
    auto restart = [](tv::Device& d) {
        // Set before the scene is loaded again. The device must stay in its room across the load,
        // as the others go on sending to it.
        Manager().isRestartNewRound = true;
        LoadMatchScene(d, true);
        EXPECT_TRUE(tv::net::NetClient().InRoom());
    };
    room.On(0, restart);
    // Two frames let the new scene start before its player is set waiting.
    room.Step(2);
    room.On(0, [](tv::Device&) {
        Me().mConnnectStatus = static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers);
    });
    room.Step(60);
    room.On(0, [](tv::Device&) {
        // The device knows both others and is in the match itself, yet their records still
        // describe the ended round. They must not count towards choosing a server, nor bring over
        // the door, the clock, the result or the captain's flag.
        EXPECT_EQ(Occupied(), 2);
        EXPECT_EQ(Manager().serverPeerId, "null");
        EXPECT_EQ(Manager().mEDoorOpenOrClose, 255);
        EXPECT_EQ(Me().mConnnectStatus, kInGame);
        EXPECT_EQ(Me().mWinOrLose, 255);
        EXPECT_EQ(Me().mGameOverAnimationtType, 0);
        EXPECT_EQ(Manager().mGameRoundTimeRest, 900);
        EXPECT_FALSE(Manager().mAllIsGameEnd);
        EXPECT_FALSE(Manager().IsCaptainReady());
    });

    // The others restart too: a new round with one new server.
    room.On(1, restart);
    room.On(2, restart);
    size_t next = ChooseServer(room);
    ASSERT_LT(next, room.size());
    // The new server may be a different device from the last one, so the ids are compared with the
    // fresh choice.
    room.Each([&](size_t, tv::Device&) { EXPECT_EQ(Manager().serverPeerId, std::to_string(next + 1)); });
}

TEST(MatchRoom, TwoPlayersAloneNeverChooseAServer) {
    MatchRoom room(2, 15, kLatency);
    room.StartAll();
    // Three devices choose within ChooseServer()'s 300 frame limit. Two are still undecided after
    // 200: door at 255, both clients, no teams.
    room.Step(200);
    room.Each([](size_t, tv::Device&) {
        EXPECT_EQ(Manager().mEDoorOpenOrClose, 255);
        EXPECT_EQ(Me().mServerOrClient, 1);
        EXPECT_EQ(Me().mTeam, 0);
    });
}

TEST(MatchRoom, ARoomsRoundTimeIsTheSessionsLengthAndItsLineShowsTheRoom) {
    MatchRoom room(3, 25, kLatency);
    // The session's 25 minutes are 25 * 60 = 1500 seconds, and the room's devices must agree on
    // that.
    room.Each([](size_t, tv::Device&) { EXPECT_EQ(CRMultiplayerManager::CR_MAX_GAME_ROUND_TIME, 1500); });
    room.On(1, [](tv::Device&) {
        tv::Instantiate(tv::LoadResource("CRLobbyWW"), tv::Find("UIRoot")->transform());
    });
    room.Step(2);
    room.On(1, [](tv::Device&) {
        tv::GameObject* line = nullptr;
        // The line is found by the data it shows, not by its place in the layout.
        for (auto* r : tv::CurrentWorld().FindObjectsOfType<CRLobbyDataReader>())
            if (r->mData == CRLobbyDataReader::DataName::WWServerConnectedNum) line = r->gameObject();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->GetComponent<tv::UILabel>()->text(), "arena (3/8)");
    });
}

TEST(MatchRoom, LeavingPlayersAreDroppedAndTheServerLeavingEndsARunningRound) {
    // Four devices, so that two robbers remain after one robber and then the server have left.
    MatchRoom room(4, 15, kLatency);
    size_t server = ChooseServer(room);
    ASSERT_LT(server, room.size());
    std::vector<size_t> robbers;
    for (size_t i = 0; i < room.size(); ++i)
        if (i != server) robbers.push_back(i);
    // Opening the door starts the round. The next test leaves it closed, and there the server's
    // departure leads to a new choice instead of an end.
    room.On(robbers[0], [](tv::Device&) { Manager().SetEntranceDoorState(true); });
    room.Step(90);

    room.On(robbers[2], [](tv::Device&) { tv::net::NetClient().Disconnect(); });
    room.Step(10);
    std::string gone = std::to_string(robbers[2] + 1);
    // Only devices still connected are asked; the one that left keeps its own view of the room.
    for (size_t i : {server, robbers[0], robbers[1]})
        room.On(i, [&](tv::Device&) {
            for (const auto& r : Manager().otherPlayersInfoList) EXPECT_NE(r.mId, gone);
            EXPECT_EQ(Manager().mMessageList.back(), "New Player Disconnected!");
        });

    room.On(server, [](tv::Device&) { tv::net::NetClient().Disconnect(); });
    room.Step(10);
    for (size_t i : {robbers[0], robbers[1]})
        room.On(i, [](tv::Device& d) {
            EXPECT_TRUE(d.log().Contains(" server  leave !!!!!! "));
            // The robbers left behind win, and each has only the other in its list.
            EXPECT_EQ(Me().mWinOrLose, 0);
            EXPECT_EQ(Me().mConnnectStatus, kEndGame);
            EXPECT_EQ(Occupied(), 1);
        });
}

TEST(MatchRoom, TheServerLeavingBeforeTheRoundStartsLeadsToANewChoice) {
    MatchRoom room(4, 15, kLatency);
    size_t server = ChooseServer(room);
    ASSERT_LT(server, room.size());
    room.On(server, [](tv::Device&) { tv::net::NetClient().Disconnect(); });
    std::string old = std::to_string(server + 1);
    // The departed device is passed over. Neither the old id nor "null" will do, since a device
    // may have dropped the old server before it learns of the next. Three players remain, which is
    // enough for a choice.
    EXPECT_TRUE(room.StepUntil(
        [&](size_t i) { return i == server || (Manager().serverPeerId != old && Manager().serverPeerId != "null"); },
        400));
    std::string chosen;
    room.Each([&](size_t i, tv::Device&) {
        if (i == server) return;
        EXPECT_EQ(Me().mWinOrLose, 255);
        // The first remaining device sets the id that the others have to match. The result stays
        // at 255 because no round had begun.
        if (chosen.empty()) chosen = Manager().serverPeerId;
        EXPECT_EQ(Manager().serverPeerId, chosen);
    });
}

TEST(MatchRoom, ForgedCallsChangeNothing) {
    MatchRoom room(3, 15, kLatency);
    size_t server = ChooseServer(room);
    ASSERT_LT(server, room.size());
    std::vector<size_t> clients;
    for (size_t i = 0; i < room.size(); ++i)
        if (i != server) clients.push_back(i);
    const std::vector<std::string> everyone = {"1", "2", "3"};
    const std::string serverId = std::to_string(server + 1);
    // With the server at index 2 the clients are 0 and 1, and the forger is device 1 with number
    // "2".
    size_t forger = clients.back();  // never the lowest number: device 0 has number 1
    if (forger == 0) forger = clients.front();
    const std::string forgerId = std::to_string(forger + 1);

    room.On(forger, [&](tv::Device&) {
        // Not the room's lowest player: its choice of itself is refused.
        Routed(everyone, "CRMultiplayerManager", "SetServerPlayer", forgerId);
        // Never sent by the game, so never accepted.
        Routed(everyone, "CRMultiplayerManager", "SetRobberWinOrLose", "win");
        Routed(everyone, "ExampleCharacter", "PickUpOneProp", "2");
        // Unlike the two calls above, this one is heard: the player probes of both other devices
        // are expected to hold it below, with the forger as its sender.
        Routed(everyone, "ExampleCharacter", "DamageToPlayerStrOnline", forgerId + "@20");
        // A world event sent to everyone reaches the server only.
        Routed(everyone, "CRMultiplayerManager", "OnValveEnableProcessStr", "3@" + forgerId);
        // A record claiming another player's id, and a match-state text from a client.
        CRPlayerInfoRecord fake(serverId, "Forged");
        // Success here means only that the call was sent. Refusing it is up to the receivers,
        // whose state is checked after the ten frames below.
        ASSERT_TRUE(tv::net::NetClient().Call(1, "OtherPlayersInfoToLocation", {fake.ParsePlayerInfoToString()}).ok());
        ASSERT_TRUE(tv::net::NetClient().Call(1, "ServerGameInfoToLocation", {std::string("forged")}).ok());
    });
    room.Step(10);
    room.Each([&](size_t i, tv::Device&) {
        EXPECT_EQ(Manager().serverPeerId, serverId);
        EXPECT_EQ(Me().mServerOrClient, i == server ? 0 : 1);
        // The door is still closed, so the clock must stand at its full 15 minutes.
        EXPECT_EQ(Manager().mGameRoundTimeRest, 900);
        for (const auto& r : Manager().otherPlayersInfoList) EXPECT_NE(r.mNickName, "Forged");
        auto* info = tv::Find("GameInfo")->GetComponent<FakeGameInfo>();
        // The server's own match-state text is "world" in these tests, so another entry would be
        // the client's text getting through.
        for (const auto& t : info->applied) EXPECT_EQ(t, "world");
        // The forger didn't send the routed calls to itself, so its probes have nothing to
        // compare.
        if (i == forger) return;
        std::vector<std::string> want = {"DamageToPlayerStrOnline " + forgerId + "@20 from " + forgerId};
        EXPECT_EQ(PlayerProbe().heard, want);
        if (i == server)
            EXPECT_EQ(ManagerProbe().heard,
                      std::vector<std::string>{"OnValveEnableProcessStr 3@" + forgerId + " from " + forgerId});
        else
            EXPECT_TRUE(ManagerProbe().heard.empty());
    });
    room.On(clients.front(), [](tv::Device&) {
        // Without this, the loop over applied above would also pass on a client that had received
        // no texts at all.
        EXPECT_FALSE(tv::Find("GameInfo")->GetComponent<FakeGameInfo>()->applied.empty());  // the server's texts
    });

    // The server's own pick-up answer is accepted; a raised world event goes to the server alone.
    room.On(server, [&](tv::Device&) { Routed({forgerId}, "ExampleCharacter", "PickUpOneProp", "2"); });
    // The raised event takes the caller's number with it: 7 becomes "7@" and the forger's id.
    room.On(forger, [](tv::Device&) { Manager().OnValveEnableProcess(7); });
    room.Step(10);
    room.On(forger, [&](tv::Device&) {
        // The same call was refused when a client sent it. Here it is the only entry, so the
        // forger's probe had heard nothing before.
        EXPECT_EQ(PlayerProbe().heard, std::vector<std::string>{"PickUpOneProp 2 from " + serverId});
    });
    room.On(server, [&](tv::Device&) {
        // The last entry is checked, because the earlier event with 3 is still in the list.
        EXPECT_EQ(ManagerProbe().heard.back(), "OnValveEnableProcessStr 7@" + forgerId + " from " + forgerId);
    });

    // Once the clock runs even the lowest player cannot choose again.
    room.On(0, [](tv::Device&) { Manager().SetEntranceDoorState(true); });
    // Opens the door and gives the clock a second and a half to run before the next attempt.
    // Device 0 has number 1, the room's lowest.
    room.Step(90);
    room.On(0, [&](tv::Device&) { Routed(everyone, "CRMultiplayerManager", "SetServerPlayer", "1"); });
    room.Step(10);
    room.Each([&](size_t, tv::Device&) { EXPECT_EQ(Manager().serverPeerId, serverId); });

    // A record whose clock is not a number moves no clock.
    room.On(forger, [](tv::Device&) {
        // A copy of the sender's real record with only the clock changed, so the record isn't
        // refused for a wrong id and the test reaches the clock value itself.
        CRPlayerInfoRecord own = Me();
        own.mGameRoundTime = std::numeric_limits<float>::quiet_NaN();
        ASSERT_TRUE(tv::net::NetClient().Call(1, "OtherPlayersInfoToLocation", {own.ParsePlayerInfoToString()}).ok());
    });
    room.Step(5);
    std::vector<float> rest;
    room.Each([&](size_t, tv::Device&) { rest.push_back(Manager().mGameRoundTimeRest); });
    for (float r : rest) {
        // The clock has run for about 90 + 10 + 5 frames, or 1.75 seconds, so it should stand near
        // 898.25. A clock that had become not-a-number would fail both comparisons.
        EXPECT_GT(r, 897);
        EXPECT_LT(r, 899);
    }
}

TEST(MatchRoom, RefreshPressedOftenSendsOneLoopsWorthOfRecords) {
    MatchRoom room(5, 15, kLatency);
    // Counts the records that reach device 2, by the sender's player number.
    std::map<int32_t, int> arrivals;
    room.On(2, [&](tv::Device&) {
        CRMultiplayerManager* mgr = &Manager();
        // The handler counts the record and then passes it to the manager, so device 2 goes on
        // knowing its players while it is measured.
        tv::net::NetClient().Calls().Allow("CRMultiplayerManager", "OtherPlayersInfoToLocation",
                                           [&arrivals, mgr](const tv::net::RemoteCall& c) {
                                               ++arrivals[c.sender];
                                               mgr->OnOtherPlayersInfo(*tv::net::Arg<std::string>(c, 0), c.sender);
                                           });
    });
    for (int f = 0; f < 120; ++f) {
        // Thirty presses in 120 frames, on device 0 only.
        if (f % 4 == 0) room.On(0, [](tv::Device&) { Manager().Refresh(); });
        room.Step();
    }
    // Two seconds at five records a second, whatever the presses.
    EXPECT_GE(arrivals[1], 9);
    // Ten records are due, and one more or less allows for where the sending loop stood when
    // counting began. Number 4 is device 3, which never pressed Refresh, so equal counts show that
    // the presses added nothing.
    EXPECT_LE(arrivals[1], 11);
    EXPECT_EQ(arrivals[1], arrivals[4]);
}

}  // namespace
}  // namespace match_nettest
