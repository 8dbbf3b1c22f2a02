// The relay's rules, driven through real clients over the in-process relay.
#include <gtest/gtest.h>

#include <map>

#include "platform/net/InProcessRelay.h"
#include "tests/net/NetHarness.h"

namespace tv::net {
namespace {

using testing::Recorder;

// Clients and relay in one process, moved forward frame by frame, so outcomes depend on frame
// counts and not on timing. relay is declared before r and so outlives the clients attached to it.
struct Sim {
    InProcessRelay relay;
    // Held by pointer because the client callbacks capture the Recorder's address, which must not
    // change when the vector grows.
    std::vector<std::unique_ptr<Recorder>> r;

    explicit Sim(int n, InProcessOptions o = {}) : relay(std::move(o)) {
        for (int i = 0; i < n; ++i) {
            r.push_back(std::make_unique<Recorder>("p" + std::to_string(i)));
            relay.Attach(*r.back()->client);
        }
    }
    // Room lists are pushed at most every 500 ms, thirty frames.
    void Frames(int n = 32) {
        // Clients poll before the relay steps, so a request made between frames is answered at the
        // earliest in the Poll of the frame after next. The default of 32 leaves two frames beyond
        // the push interval.
        for (int f = 0; f < n; ++f) {
            for (auto& x : r) x->client->Poll();
            relay.Step();
        }
    }
    Client& C(int i) { return *r[i]->client; }
    // Client 0 creates the room, then clients 1 .. count-1 join in turn.
    void FillRoom(const std::string& name, int count);
    Recorder& R(int i) { return *r[i]; }
    void ConnectAll(const std::string& version = "v1") {
        // A failed ASSERT leaves only this method; the calling test goes on, with clients that are
        // not connected.
        for (auto& x : r) ASSERT_TRUE(x->client->Connect(version).ok());
        Frames(32);
        for (auto& x : r) ASSERT_TRUE(x->client->IsConnected());
    }
};

RoomOptions Options(std::uint16_t max);

// Running frames after each request keeps the joins in order, so client i holds player number i +
// 1 and client 0 is master.
void Sim::FillRoom(const std::string& name, int count) {
    ASSERT_TRUE(C(0).CreateRoom(name, Options(8)).ok());
    Frames();
    for (int i = 1; i < count; ++i) {
        ASSERT_TRUE(C(i).JoinRoom(name).ok());
        Frames();
    }
}

RoomOptions Options(std::uint16_t max) {
    RoomOptions o;
    o.maxPlayers = max;
    o.props = {{"map", "CRScene1"}, {"version", "1.3.5"}, {"roundtime", "5"}};
    // roundtime is left out, so it reaches players in the room but not the room list.
    o.lobbyKeys = {"map", "version"};
    return o;
}

TEST(RelayRules, LobbyRoomsAndFailures) {
    Sim s(4);
    s.ConnectAll();
    // Success here means only that the request was made; acceptance or refusal arrives later as an
    // event. The limit of two makes the third player's join fail further down.
    ASSERT_TRUE(s.C(0).CreateRoom("arena", Options(2)).ok());
    s.Frames();
    EXPECT_EQ(s.R(0).Last(), "joined room=arena number=1");
    EXPECT_EQ(s.C(0).Room()->master, 1);
    EXPECT_EQ(*s.C(0).Room()->Property("roundtime"), "5");

    // The lobby sees the room with the listed properties only.
    ASSERT_EQ(s.C(1).Rooms().size(), 1u);
    EXPECT_EQ(RoomLine(s.C(1).Rooms()[0]), "arena 1/2 open map=CRScene1 version=1.3.5");

    // A refused create or join leaves the client connected and free to try again, which the joins
    // below rely on.
    ASSERT_TRUE(s.C(1).CreateRoom("arena", Options(2)).ok());
    ASSERT_TRUE(s.C(2).JoinRoom("nowhere").ok());
    s.Frames();
    EXPECT_EQ(s.R(1).Last(), "create-failed code=1 message=a room with this name already exists");
    EXPECT_EQ(s.R(2).Last(), "join-failed code=2 message=room not found");
    EXPECT_EQ(s.C(1).State(), ConnectionState::Connected);

    ASSERT_TRUE(s.C(1).JoinRoom("arena").ok());
    s.Frames();
    ASSERT_TRUE(s.C(2).JoinRoom("arena").ok());
    s.Frames();
    EXPECT_EQ(s.R(1).Last(), "joined room=arena number=2");
    EXPECT_EQ(s.R(0).Last(), "player-entered number=2 nickname=p1");
    EXPECT_EQ(s.R(2).Last(), "join-failed code=3 message=room is full");
    EXPECT_EQ(RoomLine(s.C(3).Rooms()[0]), "arena 2/2 open map=CRScene1 version=1.3.5");

    // A hidden room is left off the list but can be joined by name; a closed one is listed, not joinable.
    RoomOptions hidden = Options(4), shut = Options(4);
    hidden.visible = false;
    shut.open = false;
    ASSERT_TRUE(s.C(2).CreateRoom("hidden", hidden).ok());
    s.Frames();
    ASSERT_TRUE(s.C(3).JoinRoom("hidden").ok());
    s.Frames();
    EXPECT_EQ(s.R(3).Last(), "joined room=hidden number=2");
    s.C(3).LeaveRoom();
    s.Frames();
    ASSERT_TRUE(s.C(3).CreateRoom("shut", shut).ok());
    s.Frames();
    s.C(2).LeaveRoom();
    s.Frames();
    ASSERT_TRUE(s.C(2).JoinRoom("shut").ok());
    s.Frames();
    EXPECT_EQ(s.R(2).Last(), "join-failed code=4 message=room is closed");
    std::vector<std::string> listed;
    for (const auto& r : s.C(2).Rooms()) listed.push_back(RoomLine(r));
    EXPECT_EQ(listed, (std::vector<std::string>{"arena 2/2 open map=CRScene1 version=1.3.5",
                                                "shut 1/4 closed map=CRScene1 version=1.3.5"}));
    s.C(3).LeaveRoom();

    // A room disappears with its last player, and its name is free again.
    s.C(0).LeaveRoom();
    s.C(1).LeaveRoom();
    s.Frames();
    EXPECT_TRUE(s.C(3).Rooms().empty());
    EXPECT_EQ(s.R(0).Last(), "left-room");
    ASSERT_TRUE(s.C(2).CreateRoom("arena", Options(2)).ok());
    s.Frames();
    // Numbering starts at 1 again because this is a new room, not the old one reopened.
    EXPECT_EQ(s.R(2).Last(), "joined room=arena number=1");
}

TEST(RelayRules, OtherVersionsSeeNoRoomsAndCannotJoin) {
    Sim s(2);
    ASSERT_TRUE(s.C(0).Connect("v1").ok());
    ASSERT_TRUE(s.C(1).Connect("v2").ok());
    s.Frames();
    ASSERT_TRUE(s.C(0).CreateRoom("arena", Options(8)).ok());
    s.Frames();
    // Asks outright, so that an empty list does not merely mean that no push was due.
    s.C(1).RequestRoomList();
    s.Frames();
    EXPECT_TRUE(s.C(1).Rooms().empty());
    ASSERT_TRUE(s.C(1).JoinRoom("arena").ok());
    s.Frames();
    // The reply is the same as for a name that does not exist.
    EXPECT_EQ(s.R(1).Last(), "join-failed code=2 message=room not found");
}

TEST(RelayRules, NumbersMasterAndLeaving) {
    Sim s(4);
    s.ConnectAll();
    s.FillRoom("r", 3);
    s.C(0).Disconnect();  // the master leaves
    s.Frames();
    // The departure is reported before the new master, so it is searched for with Saw while
    // master-changed is the last line.
    EXPECT_TRUE(s.R(1).Saw("player-left number=1 nickname=p0"));
    EXPECT_EQ(s.R(2).Last(), "master-changed number=2");
    EXPECT_EQ(s.C(2).MasterNumber(), 2);
    EXPECT_EQ(s.R(0).Last(), "disconnected reason=7");
    EXPECT_EQ(s.C(0).State(), ConnectionState::Disconnected);

    // Numbers are not reused while the room lives.
    ASSERT_TRUE(s.C(3).JoinRoom("r").ok());
    s.Frames();
    EXPECT_EQ(s.R(3).Last(), "joined room=r number=4");
    s.C(2).LeaveRoom();  // not the master: no switch
    s.Frames();
    EXPECT_EQ(s.R(1).Last(), "player-left number=3 nickname=p2");
    EXPECT_EQ(s.C(3).Room()->players.size(), 2u);

    s.C(1).SetNickname("renamed");
    s.Frames();
    EXPECT_EQ(s.R(3).Last(), "nickname-changed number=2 nickname=renamed");
}

TEST(RelayRules, RemoteCallsCarryTheSendersNumber) {
    Sim s(3);
    s.ConnectAll();
    s.FillRoom("r", 3);
    auto clear = [&] {
        for (auto& x : s.r) x->lines.clear();
    };
    clear();
    // No target is given, so the call goes to the others in the room. In the expected line, s:
    // marks a text argument and i: a whole number.
    ASSERT_TRUE(s.C(1).Call(1, "Hit", {std::string("a_b"), std::int64_t{3}}).ok());
    s.Frames();
    EXPECT_EQ(s.R(0).lines, std::vector<std::string>{"call from=2 view=1 method=Hit args=s:a_b i:3"});
    EXPECT_EQ(s.R(2).lines, s.R(0).lines);
    EXPECT_TRUE(s.R(1).lines.empty()) << "never to the sender";

    clear();
    ASSERT_TRUE(s.C(2).Call(1, "Chat", {true}, Target::All).ok());
    // Player 3 is listed twice but gets one delivery, and 9, which is not in the room, is passed
    // over.
    ASSERT_TRUE(s.C(0).Call(1, "Chat", {1.5f}, Target::Listed, {3, 3, 9}).ok());
    s.Frames();
    // Within a frame the relay takes its peers in connection order.
    EXPECT_EQ(s.R(2).lines, (std::vector<std::string>{"call from=1 view=1 method=Chat args=f:1.5",
                                                      "call from=3 view=1 method=Chat args=b:true"}));
    EXPECT_EQ(s.R(1).lines, std::vector<std::string>{"call from=3 view=1 method=Chat args=b:true"});

    // Unknown views and methods off the allow-list are dropped on arrival.
    clear();
    // Call succeeds for both, since views and allow-lists are checked by the receiver; the two
    // drops are counted at client 1.
    ASSERT_TRUE(s.C(0).Call(1, "Quit", {}).ok());
    ASSERT_TRUE(s.C(0).Call(5, "Hit", {}).ok());
    s.Frames();
    EXPECT_TRUE(s.R(1).lines.empty());
    EXPECT_EQ(s.C(1).Calls().Dropped(), 2u);

    EXPECT_FALSE(s.C(0).Call(1, "Hit", {std::string(5000, 'x')}).ok()) << "over the text limit";
}

TEST(RelayRules, LatencyAndLossAreDeterministic) {
    auto run = [](std::uint64_t seed) {
        InProcessOptions o;
        o.latencyFrames = 3;
        o.loss = 0.3;
        o.seed = seed;
        Sim s(2, o);
        s.ConnectAll();
        s.FillRoom("r", 2);
        s.R(1).lines.clear();
        for (int i = 0; i < 40; ++i) {
            // Sent without reliable delivery, so loss can remove calls, while the connects and
            // joins above must get through the same loss.
            EXPECT_TRUE(s.C(0).Call(1, "Hit", {std::int64_t{i}}, Target::Others, {}, false).ok());
            s.Frames(1);
        }
        // Each way takes 3 frames, so 8 more are enough for the last call to cross both.
        s.Frames(8);
        return s.R(1).lines;
    };
    auto a = run(7);
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
    // The bounds leave room: with 0.3 lost, about 28 of 40 calls survive one leg and about 20
    // survive two.
    EXPECT_GT(a.size(), 10u);
    EXPECT_LT(a.size(), 40u);

    // With latency L, what is sent in frame f arrives at the start of frame f + L.
    InProcessOptions o;
    o.latencyFrames = 4;
    Sim s(1, o);
    ASSERT_TRUE(s.C(0).Connect("v1").ok());
    // The cap of 50 turns a connection that never completes into a failed check instead of a hang.
    int frames = 0;
    while (!s.C(0).IsConnected() && frames < 50) s.Frames(1), ++frames;
    // connect: relay sees it after frame 0, Connected at frame 4; hello after that, welcome 4 later.
    EXPECT_EQ(frames, 9);
}

TEST(RelayRules, FloodingPeerIsDroppedAndRoomsPerMinuteAreCapped) {
    InProcessOptions o;
    // 50 calls within one frame exceed a burst of 20, and a rate of 30 a second adds almost
    // nothing in that time.
    o.config.limits.messagesPerSecond = 30;
    o.config.limits.messageBurst = 20;
    o.config.limits.roomsPerMinute = 2;
    Sim s(3, o);
    s.ConnectAll();
    s.FillRoom("r", 3);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.C(2).Call(1, "Hit", {std::int64_t{i}}).ok());
    ASSERT_TRUE(s.C(0).Call(1, "Chat", {std::string("still here")}).ok());
    s.Frames();
    EXPECT_EQ(s.C(2).State(), ConnectionState::Disconnected);
    EXPECT_EQ(s.R(2).Last(), "disconnected reason=4");
    EXPECT_TRUE(s.R(1).Saw("call from=1 view=1 method=Chat args=s:still here"));
    EXPECT_TRUE(s.R(1).Saw("player-left number=3 nickname=p2"));
    // Counted once for the dropped peer, not once for each excess message.
    EXPECT_EQ(s.relay.Stats().rateLimited, 1u);

    s.C(1).LeaveRoom();
    s.Frames();
    // Each round takes 64 frames, about a second, so all three attempts fall within one minute.
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(s.C(1).CreateRoom(name, Options(8)).ok());
        s.Frames();
        s.C(1).LeaveRoom();
        s.Frames();
    }
    // The limit is per peer: "a" and "b" fit in the minute, "c" does not.
    EXPECT_TRUE(s.R(1).Saw("create-failed code=6 message=too many rooms created"));
    EXPECT_FALSE(s.R(1).Saw("joined room=c number=1"));
}

}  // namespace
}  // namespace tv::net

namespace tv::net {
namespace {

// Captures what the core sends, by peer.
struct Capture : relay::RelayOutput {
    // Indexing with an unknown peer adds an empty entry, so a check that the whole map is empty
    // must come before such a lookup.
    std::map<relay::PeerId, std::vector<std::vector<std::uint8_t>>> sent;
    void Send(std::span<const relay::PeerId> peers, std::vector<std::uint8_t> frame, bool) override {
        for (auto p : peers) sent[p].push_back(frame);
    }
    void Drop(relay::PeerId, std::uint32_t) override {}
};

// Each room lists 16 values of 4000 characters, about 64000 bytes, which fits the 80000 limit for
// one create, but 20 such rooms come to well over a million. The list has to be shortened until a
// client can decode it under its own limits; between 10 and 20 rooms shows that it was cut and not
// withheld.
TEST(RelayRules, RoomsWithHugePropertiesCannotTakeTheListAway) {
    relay::RelayConfig config;
    // No wait between pushes, so Flush at time 1 sends the list at once.
    config.lobbyPushIntervalMs = 0;
    config.limits.wire.maxMessage = 80000;  // a relay configured generously
    Capture out;
    relay::RelayCore core(config, out, nullptr);
    const relay::PeerId lobbyPeer = 100;
    core.OnConnect(lobbyPeer, "10.0.0.1:1", 0);
    core.OnPacket(lobbyPeer, Encode(Hello{kProtocolVersion, "v", "watcher"}), 0);
    for (relay::PeerId id = 1; id <= 20; ++id) {
        // A separate address for each peer keeps the per-address limit out of this test.
        core.OnConnect(id, "10.0.0." + std::to_string(id + 1) + ":1", 0);
        core.OnPacket(id, Encode(Hello{kProtocolVersion, "v", "p"}), 0);
        CreateRoom big{"room" + std::to_string(id), 8, true, true, {}, {}};
        for (int k = 0; k < 16; ++k) {
            big.props.emplace_back("k" + std::to_string(k), std::string(4000, 'x'));
            big.lobbyKeys.push_back("k" + std::to_string(k));
        }
        core.OnPacket(id, Encode(big), 0);
    }
    core.Flush(1);
    ASSERT_FALSE(out.sent[lobbyPeer].empty());
    auto list = Decode(out.sent[lobbyPeer].back(), ClientSideLimits());
    ASSERT_TRUE(list.ok()) << list.error();
    auto rooms = std::get<RoomList>(list.value()).rooms.size();
    EXPECT_GT(rooms, 10u);
    EXPECT_LT(rooms, 20u);
}

// Packets are encoded by hand and fed straight to the core. Peer 1 creates the room and peer 2
// joins it, so peer ids and player numbers match.
TEST(RelayRules, NoClientMessageCanForgeTheSender) {
    Capture out;
    relay::RelayCore core({}, out, nullptr);
    for (relay::PeerId id = 1; id <= 2; ++id) {
        core.OnConnect(id, "10.0.0.1:" + std::to_string(id), 0);
        core.OnPacket(id, Encode(Hello{kProtocolVersion, "v", "p"}), 0);
        core.OnPacket(id, id == 1 ? Encode(CreateRoom{"r", 8, true, true, {}, {}}) : Encode(JoinRoom{"r"}),
                      0);
    }
    out.sent.clear();
    // A relay-to-client delivery naming player 1, sent by player 2, goes nowhere.
    core.OnPacket(2, Encode(CallDelivery{1, 1, "Hit", {}}), 0);
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(core.Stats().malformed, 1u);
    // The peer is still served after its refused packet. SendCall carries no sender, so the 2
    // checked below comes from the connection the packet arrived on.
    core.OnPacket(2, Encode(SendCall{Target::All, {}, true, 1, "Hit", {}}), 0);
    ASSERT_EQ(out.sent[1].size(), 1u);
    auto d = std::get<CallDelivery>(Decode(out.sent[1][0], ClientSideLimits()).value());
    EXPECT_EQ(d.sender, 2);
}

TEST(RelayRules, ClientsHearWhenTheInProcessRelayGoesAway) {
    // On the heap so that it can be destroyed while the client is still in use.
    auto relay = std::make_unique<InProcessRelay>();
    Client c;
    relay->Attach(c);
    ASSERT_TRUE(c.Connect("v").ok());
    for (int f = 0; f < 4; ++f) c.Poll(), relay->Step();
    ASSERT_TRUE(c.IsConnected());
    relay.reset();
    // One more Poll lets the client notice the loss, and it must manage that without the destroyed
    // relay.
    c.Poll();
    EXPECT_EQ(c.State(), ConnectionState::Disconnected);
}

}  // namespace
}  // namespace tv::net
