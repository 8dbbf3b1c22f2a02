/*
 * Tests the network client at three levels. Two clients first hold a whole session over the
 * embedded relay: connect, create, join, call and leave. Then a client that never connects is
 * given faulty commands, and the exact error texts are compared. Last, the remote call table is
 * driven directly, with no network at all. Recorder turns client events and command output into
 * text lines, so most checks are string comparisons.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/InProcessRelay.h"
#include "tests/net/NetHarness.h"

namespace tv::net {
namespace {

using testing::Recorder;

// Polls until `done` holds or two seconds pass.
template <class F>
bool PollUntil(std::vector<Client*> clients, F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        // Every client is polled in each turn, because what one waits for often depends on the
        // other having sent its part.
        for (Client* c : clients) c->Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(Client, RepeatedConnectIsHarmlessAndEveryRegionMeetsOnTheEmbeddedRelay) {
    Recorder a("ann"), b("bob");
    // Only bob asks for another region; that he later sees ann's room shows that both reached the
    // same relay.
    b.client->SetPreferredRegion("JP");
    for (int i = 0; i < 5; ++i) {  // the room browser asks on every frame until connected
        ASSERT_TRUE(a.client->Connect("v1").ok());
        ASSERT_TRUE(b.client->Connect("v1").ok());
        a.client->Poll();
    }
    // Five rounds of asking have neither failed nor finished the connection; it completes in the
    // polling below.
    EXPECT_EQ(a.client->State(), ConnectionState::Connecting);
    ASSERT_TRUE(PollUntil({a.client.get(), b.client.get()},
                          [&] { return a.client->IsConnected() && b.client->IsConnected(); }));
    // A single line proves that the five requests led to one connection event.
    EXPECT_EQ(a.lines, std::vector<std::string>{"connected"});
    ASSERT_TRUE(a.client->Connect("v1").ok());

    ASSERT_TRUE(a.Run({"create", "hall", "4", "map=CRScene2"}).ok());
    // Waits until the room has reached bob's list before he joins it by name.
    ASSERT_TRUE(PollUntil({a.client.get(), b.client.get()}, [&] { return b.client->Rooms().size() == 1; }));
    ASSERT_TRUE(b.Run({"join", "hall"}).ok());
    ASSERT_TRUE(PollUntil({a.client.get(), b.client.get()},
                          [&] { return a.Saw("player-entered number=2 nickname=bob"); }));
    ASSERT_TRUE(b.Run({"status"}).ok());
    // Only the start is compared, since the ping value varies. The 4 in 2/4 is the limit ann gave
    // on creation.
    EXPECT_TRUE(b.Last().starts_with("state=in-room room=hall player=2 players=2/4 ping=")) << b.Last();

    // Arguments are written as kind:value and come out at ann's end in the same form; the sender
    // is 2, bob's player number.
    ASSERT_TRUE(b.Run({"call", "others", "1", "Hit", "l:1,2", "s:x"}).ok());
    ASSERT_TRUE(PollUntil({a.client.get(), b.client.get()},
                          [&] { return a.Last() == "call from=2 view=1 method=Hit args=l:1,2 s:x"; }));

    // Ann holds number 1 and is the master, so her leaving must produce two events for bob, in
    // this order: player-left, then master-changed to 2.
    a.client->Disconnect();
    ASSERT_TRUE(PollUntil({a.client.get(), b.client.get()}, [&] {
        return b.Saw("player-left number=1 nickname=ann") && !a.client->IsConnected();
    }));
    EXPECT_EQ(b.Last(), "master-changed number=2");
    EXPECT_EQ(a.client->State(), ConnectionState::Disconnected);
}

TEST(Client, CommandsCheckTheirArguments) {
    // The client never connects, so every refusal comes straight from the command without polling.
    // The rows also fix the order of checks: a call with "q:1" reports the unknown kind, and only
    // a call with sound arguments gets as far as the complaint about being outside a room.
    Recorder a("ann");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "usage: net connect|create|join|leave|status|rooms|nick|call|disconnect ..."},
        {{"connect", "mars", "v1"}, "unknown region \"mars\""},
        {{"connect", "us"}, "usage: net connect REGION VERSION"},
        {{"create", "r"}, "usage: net create NAME MAXPLAYERS [key=value...]"},
        {{"create", "r", "x"}, "net create: MAXPLAYERS must be 1 to 20, not \"x\""},
        {{"create", "r", "4"}, "cannot create a room: not connected or in a room"},
        {{"leave"}, "not in a room"},
        {{"call", "others", "1", "Hit", "q:1"}, "unknown argument kind in \"q:1\""},
        {{"call", "others", "1", "Hit", "i:1.5"}, "not an integer: 1.5"},
        {{"call", "others", "1", "Hit"}, "remote call \"Hit\" outside a room"},
        {{"fly"}, "unknown net command \"fly\"; 'help net' lists them"},
    };
    for (const auto& c : cases) {
        auto r = a.Run(c.args);
        // Stops here if a command succeeds, because the error text is read only from a failed
        // result.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
    }
    // After all the refused commands the state is still the initial one, so none of them left a
    // half-made connection or room.
    ASSERT_TRUE(a.Run({"status"}).ok());
    EXPECT_EQ(a.Last(), "state=disconnected room=- player=0 players=0/0 ping=0");
}

TEST(RemoteCalls, ViewsAreReplacedByLaterClaimsAndOnlyTheOwnerUnregisters) {
    RemoteCalls calls;
    // Only the addresses matter: they serve as owner tokens, and the values are never read.
    int oldView = 0, newView = 0;  // two managers on objects of the same name
    std::vector<std::string> got;
    // Permission goes by object name and method, not by view owner, so one Allow covers both
    // managers.
    calls.Allow("Manager", "Ping",
                [&](const RemoteCall& c) { got.push_back(c.object + " " + std::to_string(c.sender)); });
    calls.RegisterView(1, "Manager", &oldView);
    // The call carries just view id 1; the handler still sees "Manager", so the name comes from
    // the registered view.
    EXPECT_TRUE(calls.Dispatch({4, 1, {}, "Ping", {}}));
    calls.RegisterView(1, "Manager", &newView);  // the reloaded scene's manager claims id 1 at creation
    calls.UnregisterView(1, &oldView);           // the old one's destruction must not take it away
    EXPECT_TRUE(calls.Dispatch({5, 1, {}, "Ping", {}}));
    EXPECT_FALSE(calls.Dispatch({5, 1, {}, "Pong", {}}));
    calls.UnregisterView(1, &newView);
    EXPECT_FALSE(calls.Dispatch({6, 1, {}, "Ping", {}}));
    EXPECT_EQ(got, (std::vector<std::string>{"Manager 4", "Manager 5"}));
    // The two drops are the Pong that was never allowed and the Ping sent after the view was gone.
    EXPECT_EQ(calls.Dropped(), 2u);
    EXPECT_TRUE(
        CurrentLog().Contains("remote call dropped: \"Pong\" on \"Manager\" is not allowed (from player 5)"));
}

}  // namespace
}  // namespace tv::net
