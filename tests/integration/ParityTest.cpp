// The in-process relay and the real one give the same results for the same script of calls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/InProcessRelay.h"
#include "tests/net/LiveRelay.h"
#include "tests/net/NetHarness.h"

namespace tv::net {
namespace {

using testing::Recorder;

// Both relays get this same configuration, as a difference here could show up as a difference in
// results. The 100 ms push interval is short enough for room lists to arrive while RunScript
// settles.
relay::RelayConfig Config() {
    relay::RelayConfig c;
    c.lobbyPushIntervalMs = 100;
    return c;
}

using Step = std::function<void(std::vector<std::unique_ptr<Recorder>>&)>;

// Runs the script, letting everything settle after each step, and returns what each client saw.
std::vector<std::vector<std::string>> RunScript(const std::vector<Step>& script,
                                                const std::function<void()>& settle,
                                                std::vector<std::unique_ptr<Recorder>>& clients) {
    for (const auto& step : script) {
        // A step reaches through the clients by index, and settling before the next one keeps
        // replies of two steps from mixing. Without that the order of lines could differ between
        // the transports.
        step(clients);
        settle();
    }
    std::vector<std::vector<std::string>> seen;
    // Copies the lines, so StripPing can edit the result without touching the recorders.
    for (auto& c : clients) seen.push_back(c->lines);
    return seen;
}

// The script addresses clients by their place here and the results are compared by place, so both
// runs need the same names in the same order.
std::vector<std::unique_ptr<Recorder>> MakeClients() {
    std::vector<std::unique_ptr<Recorder>> v;
    for (const char* nick : {"ann", "bob", "cy", "dee"}) v.push_back(std::make_unique<Recorder>(nick));
    return v;
}

std::vector<Step> Script() {
    auto run = [](int i, std::vector<std::string> args) {
        // The arguments are captured by value because the step outlives the call that made it.
        return [i, args](std::vector<std::unique_ptr<Recorder>>& c) {
            auto r = c[static_cast<std::size_t>(i)]->Run(args);
            // A command refused on the spot leaves a line as well, so refusals are compared like
            // other results.
            if (!r) c[static_cast<std::size_t>(i)]->lines.push_back("error: " + r.error());
        };
    };
    return {
        [](auto& c) {
            // The first three share version v1, while the fourth connects as v2. Its later steps
            // show what a client of another version sees of the room.
            for (int i = 0; i < 3; ++i) (void)c[static_cast<std::size_t>(i)]->Run({"connect", "us", "v1"});
            (void)c[3]->Run({"connect", "us", "v2"});
        },
        run(0, {"create", "arena", "3", "map=CRScene1", "roundtime=5"}),
        run(1, {"rooms"}),
        run(3, {"rooms"}),
        run(1, {"create", "arena", "3"}),
        run(1, {"join", "arena"}),
        run(2, {"join", "arena"}),
        run(3, {"join", "arena"}),
        run(1, {"call", "others", "1", "Hit", "s:x_y", "f:0.25"}),
        run(2, {"call", "all", "1", "Chat", "i:1"}),
        run(0, {"call", "3,9", "1", "Hit", "b:true", "l:a,b"}),
        run(0, {"call", "others", "1", "Nope"}),
        run(0, {"leave"}),
        run(2, {"nick", "cyrus"}),
        run(1, {"status"}),
        run(1, {"disconnect"}),
        run(2, {"status"}),
    };
}

// Ping is the one figure that depends on the transport.
void StripPing(std::vector<std::vector<std::string>>& seen) {
    for (auto& lines : seen)
        for (auto& l : lines)
            if (auto at = l.find(" ping="); at != std::string::npos) l.erase(at);
}

TEST(RelayParity, InProcessAndRealRelayAgree) {
    auto inProcessClients = MakeClients();
    InProcessOptions o;
    o.config = Config();
    InProcessRelay inProcess(o);
    for (auto& c : inProcessClients) inProcess.Attach(*c->client);
    auto a = RunScript(
        Script(),
        [&] {
            // Clients and relay take turns on one thread for a fixed 30 rounds, without sleeping.
            for (int f = 0; f < 30; ++f) {
                for (auto& c : inProcessClients) c->client->Poll();
                inProcess.Step();
            }
        },
        inProcessClients);

    testing::LiveRelay live(Config());
    auto realClients = MakeClients();
    RegionTable regions;
    // The relay's address is known once it runs, so the clients get their region table after it
    // has started and before the script connects.
    regions.Set("us", live.Address());
    for (auto& c : realClients) c->client->SetRegions(regions);
    auto b = RunScript(
        Script(),
        [&] {
            // A real relay needs real time: 250 ms covers two lobby pushes of 100 ms with some to
            // spare.
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            while (std::chrono::steady_clock::now() < end) {
                for (auto& c : realClients) c->client->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        },
        realClients);

    StripPing(a);
    StripPing(b);
    EXPECT_EQ(a, b);
    // Fixed expectations besides the comparison, since two relays could agree on a wrong result.
    // The first player has left and the second has disconnected, so the third is alone but keeps
    // number 3.
    EXPECT_EQ(a[2].back(), "state=in-room room=arena player=3 players=1/3");
    EXPECT_EQ(a[1].back(), "disconnected reason=7");
}

}  // namespace
}  // namespace tv::net
