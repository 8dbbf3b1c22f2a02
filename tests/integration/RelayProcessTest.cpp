// The real relay and headless clients as processes on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>

#include "tests/integration/Process.h"

namespace tv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs one relay for each test and keeps its clients and files. The regions file written in SetUp
// is what leads clients to the relay, so it has to exist before the first of them starts.
class RelayProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tolvar-relay-it-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Short times keep the tests quick: room lists go out every 100 ms, and a silent client is
        // dropped after 2 seconds, which the timeout check below counts on.
        std::ofstream(dir_ / "relay.json")
            << R"({"lobby_push_interval_ms": 100, "limits": {"peer_timeout_ms": 2000}})";
        // Port 0 lets the system pick a free port, so test runs side by side don't collide. The
        // relay's own log line then tells which port it got.
        relay_ = std::make_unique<Process>(
            std::vector<std::string>{TOLVAR_RELAY_EXE, "--address", "127.0.0.1", "--port", "0", "--region",
                                     "us", "--config", (dir_ / "relay.json").string()});
        ASSERT_TRUE(relay_->WaitFor("listening on 127.0.0.1:"));
        std::smatch m;
        // Kept in a variable because the match results point into this string; a temporary would
        // be gone before m is read.
        std::string line = relay_->Find("listening on");
        ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(127\.0\.0\.1:(\d+))")));
        std::ofstream(dir_ / "regions.json") << R"({"regions": {"us": "127.0.0.1:)" << m[1] << R"("}})";
    }
    void TearDown() override {
        // The clients end before the relay they talk to, and the folder goes last, when no process
        // uses it.
        clients_.clear();
        relay_.reset();
        fs::remove_all(dir_);
    }
    Process& Client(const std::string& nick) {
        // Process can be neither copied nor moved, so the vector holds pointers. That also keeps
        // the references returned earlier valid when the vector grows.
        clients_.push_back(std::make_unique<Process>(
            std::vector<std::string>{TOLVAR_TEST_CLIENT_EXE, "--regions", (dir_ / "regions.json").string(),
                                     "--nick", nick, "--timeout-ms", "2000"}));
        return *clients_.back();
    }
    // One headless game per (name, console script), each with its own settings folder under dir_.
    template <size_t N>
    std::vector<std::unique_ptr<Process>> HeadlessGames(const std::pair<const char*, std::string> (&scripts)[N]) {
        // The games read their assets from dir_/assets, which a test must fill before it calls
        // this. The processes start one after another without waiting, so the scripts themselves
        // must bring the players together.
        std::vector<std::unique_ptr<Process>> games;
        for (const auto& [name, text] : scripts) {
            std::ofstream(dir_ / (std::string(name) + ".txt")) << text;
            fs::create_directories(dir_ / name);
            games.push_back(std::make_unique<Process>(std::vector<std::string>{
                TOLVAR_APP_EXE, "--headless", "--assets", (dir_ / "assets").string(), "--data",
                (dir_ / name).string(), "--script", (dir_ / (std::string(name) + ".txt")).string()}));
        }
        return games;
    }
    // Sends "net status" and waits for its answer, so that everything before it has been read.
    static void Sync(Process& p) {
        // Needed before checking that a line did not come: without it, Find could miss a line
        // simply because nobody had read it yet.
        p.Send("net status");
        ASSERT_TRUE(p.WaitFor("state="));
    }

    fs::path dir_;
    std::unique_ptr<Process> relay_;
    std::vector<std::unique_ptr<Process>> clients_;
};

TEST_F(RelayProcess, LobbyRoomsCallsMasterSwitchAndTimeout) {
    Process& a = Client("ann");
    Process& b = Client("bob");
    Process& c = Client("cy");
    Process& d = Client("dee");
    for (Process* p : {&a, &b, &c}) p->Send("net connect us ios_tolvar_v1.3.5");
    d.Send("net connect eu ios_tolvar_v1.3.5");  // not in the table: refused at once
    ASSERT_TRUE(d.WaitFor("error: unknown region \"eu\""));
    // Connected to the same relay under another version, d must find no rooms and fail to join one
    // by name.
    d.Send("net connect us other_version");
    for (Process* p : {&a, &b, &c, &d}) ASSERT_TRUE(p->WaitFor("connected")) << p->Lines().size();

    a.Send("net create arena 3 map=CRScene1_1 version=1.3.5 roundtime=5");
    ASSERT_TRUE(a.WaitFor("joined room=arena number=1"));
    // The list is pushed when it changes; ask until the push has arrived.
    bool listed = false;
    // Asks up to 20 times with 250 ms for each answer, about 5 seconds at most. A single request
    // could be answered from the list as it stood before the push.
    for (int i = 0; i < 20 && !listed; ++i) {
        b.Send("net rooms");
        listed = b.WaitFor("arena 1/3 open map=CRScene1_1 version=1.3.5 roundtime=5", 250ms);
    }
    ASSERT_TRUE(listed);
    d.Send("net rooms");
    ASSERT_TRUE(d.WaitFor("rooms=0"));
    d.Send("net join arena");
    ASSERT_TRUE(d.WaitFor("join-failed code=2 message=room not found"));

    // The name is already taken among players of this version, so b's attempt must fail and leave
    // it free to join.
    b.Send("net create arena 4");
    ASSERT_TRUE(b.WaitFor("create-failed code=1 message=a room with this name already exists"));
    b.Send("net join arena");
    ASSERT_TRUE(b.WaitFor("joined room=arena number=2"));
    c.Send("net join arena");
    ASSERT_TRUE(c.WaitFor("joined room=arena number=3"));
    ASSERT_TRUE(a.WaitFor("player-entered number=3 nickname=cy"));

    // The room is full for a fourth player of the same version.
    d.Send("net disconnect");
    // This wait can't be dropped: "disconnected" contains "connected", so the wait after the new
    // connect would otherwise be met by this old line.
    ASSERT_TRUE(d.WaitFor("disconnected"));
    d.Send("net connect us ios_tolvar_v1.3.5");
    ASSERT_TRUE(d.WaitFor("connected"));
    d.Send("net join arena");
    ASSERT_TRUE(d.WaitFor("join-failed code=3 message=room is full"));

    // Remote calls reach the others, not the sender, with the sender's number.
    b.Send("net call others 1 Hit s:3@1_2 i:5 l:1,3");
    ASSERT_TRUE(a.WaitFor("call from=2 view=1 method=Hit args=s:3@1_2 i:5 l:1,3"));
    ASSERT_TRUE(c.WaitFor("call from=2 view=1 method=Hit args=s:3@1_2 i:5 l:1,3"));
    // Addresses player 2 alone, which is b; the call carries c's number 3 as its sender.
    c.Send("net call 2 1 Chat b:true");
    ASSERT_TRUE(b.WaitFor("call from=3 view=1 method=Chat args=b:true"));
    // Both have to catch up before the next two checks, which expect that b didn't get its own
    // call and that a didn't get the one meant for b.
    Sync(a);
    Sync(b);
    EXPECT_EQ(b.Find("call from=2"), "");
    EXPECT_EQ(a.Find("method=Chat"), "");

    // The master leaves: the others see it go and the lowest number take over.
    a.Send("net leave");
    ASSERT_TRUE(a.WaitFor("left-room"));
    ASSERT_TRUE(b.WaitFor("player-left number=1 nickname=ann"));
    ASSERT_TRUE(b.WaitFor("master-changed number=2"));
    ASSERT_TRUE(c.WaitFor("master-changed number=2"));
    b.Send("net status");
    ASSERT_TRUE(b.WaitFor("state=in-room room=arena player=2 players=2/3 ping="));

    // A killed client is reported as left within the configured timeout.
    auto killed = std::chrono::steady_clock::now();
    // SIGKILL gives the client no chance to say goodbye, so the relay can learn of its end only
    // from its silence.
    c.Kill(SIGKILL);
    // Waits longer than the limit checked below, so that a report which comes somewhat late fails
    // with its measured time and not as a missing line.
    ASSERT_TRUE(b.WaitFor("player-left number=3 nickname=cy", 4s));
    auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    // The 300 ms on top of the configured 2000 leave room for the relay's checks and for delivery.
    EXPECT_LE(took.count(), 2000 + 300) << "timeout is 2000 ms";
    ASSERT_TRUE(relay_->WaitFor("reason=timeout"));
}

TEST_F(RelayProcess, LogsLinesAndStopsCleanlyOnSigterm) {
    Process& a = Client("ann");
    a.Send("net connect us v1");
    ASSERT_TRUE(a.WaitFor("connected"));
    a.Send("net create solo 2");
    ASSERT_TRUE(a.WaitFor("joined room=solo number=1"));
    a.Send("net disconnect");
    ASSERT_TRUE(a.WaitFor("disconnected reason=7"));
    // These waits go forward through the log, so they also require this order: connect, room
    // created, room closed, disconnect. The room closes because its one player has gone.
    ASSERT_TRUE(relay_->WaitFor("connect peer=1 address=127.0.0.1:"));
    ASSERT_TRUE(relay_->WaitFor("room created name=solo version=v1 max=2 peer=1"));
    ASSERT_TRUE(relay_->WaitFor("room closed name=solo version=v1"));
    ASSERT_TRUE(relay_->WaitFor("disconnect peer=1 address=127.0.0.1:"));
    // Kill returns after the relay has ended and its remaining output has been read, so the
    // closing summary is there for Find.
    relay_->Kill(SIGTERM);
    EXPECT_NE(relay_->Find("stopped connects=1 disconnects=1 timeouts=0 rooms_created=1"), "");
}

TEST_F(RelayProcess, BadFlagsAndConfigsExitWithStatus2) {
    // A key the relay doesn't know must be refused rather than ignored. The port in the cases is
    // wrong because port numbers end at 65535.
    std::ofstream(dir_ / "misspelt.json") << R"({"prot": 5055})";
    const std::vector<std::string> cases[] = {
        {"--bogus"}, {"--port", "99999"}, {"--config", (dir_ / "misspelt.json").string()}};
    for (const auto& args : cases) {
        std::vector<std::string> argv{TOLVAR_RELAY_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        Process relay(argv);
        // A relay that accepted the input would go on serving; Wait would then give -1 after 5
        // seconds, and the check would fail.
        EXPECT_EQ(relay.Wait(5s), 2) << args[0];
    }
}

#ifdef TOLVAR_APP_EXE
// The game's own headless runner, driven by console scripts.
TEST_F(RelayProcess, HeadlessGameClientsMeetThroughTheRelay) {
    // The game looks for its regions inside the assets folder, so the file goes there before the
    // games start.
    fs::create_directories(dir_ / "assets" / "net");
    fs::copy_file(dir_ / "regions.json", dir_ / "assets" / "net" / "regions.json");
    const std::string connect = "net connect us ios_tolvar_v1.3.5\nnet wait connected\n";
    // Joiners ask for their status only after the master has changed, so both report the room
    // without the host: 2/3.
    const std::string joiner = connect + "net wait-room arena\nnet join arena\nnet wait in-room\n" +
                               "net wait-log master-changed number=2\nnet status\n";
    // The host waits for players 2 and 3 before its own status, which makes 3/3 certain, and
    // leaves only then. That leaving releases the joiners from their last wait.
    const std::pair<const char*, std::string> scripts[] = {
        {"host", connect + "net create arena 3 map=CRScene1_1\nnet wait in-room\n"
                           "net wait-log player-entered number=2\nnet wait-log player-entered number=3\n"
                           "net status\nnet leave\nnet wait connected\n"},
        {"one", joiner},
        {"two", joiner},
    };
    std::vector<std::unique_ptr<Process>> games = HeadlessGames(scripts);
    for (auto& g : games) EXPECT_EQ(g->Wait(15s), 0) << (g->Lines().empty() ? "" : g->Lines().back());
    EXPECT_NE(games[0]->Find("state=in-room room=arena player=1 players=3/3 ping="), "");
    // The two joiners race for numbers 2 and 3; the host's leaving makes 2 the master for both.
    std::string a = games[1]->Find("state="), b = games[2]->Find("state=");
    EXPECT_NE(a.find("players=2/3"), std::string::npos) << a;
    EXPECT_NE(b.find("players=2/3"), std::string::npos) << b;
    // Two truth values that differ mean that exactly one of the joiners is player 2.
    EXPECT_NE(a.find("player=2 ") == std::string::npos, b.find("player=2 ") == std::string::npos)
        << a << " / " << b;
}

// Three game processes play the start of a prison match through the relay: records, the one server
// player, the door and the clock.
TEST_F(RelayProcess, HeadlessMatchDevicesAgreeOnTheServerAndTheClock) {
    // Loading a scene takes the game's full assets. The regions file is copied after them and
    // overwrites theirs, so that "us" leads to this test's relay.
    fs::copy(fs::path(TOLVAR_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    fs::copy_file(dir_ / "regions.json", dir_ / "assets" / "net" / "regions.json",
                  fs::copy_options::overwrite_existing);
    const std::string connect = "net connect us ios_tolvar_v1.3.5\nnet wait connected\n";
    // The steps common to the three games: load the lobby, wait for two slots, press start and
    // wait until the door reads 0.
    const std::string match = "load CRLobbyTest\ncr wait slots 2\ntap \"UIRoot/Panel(Lobby)/Image Button(Start)\"\n"
                              "cr wait door 0\n";
    // Joiners wait for the door to read 1, which happens once the host's script runs "cr open".
    // Their status is therefore taken after the door has opened.
    const std::string joiner = connect + "net wait-room arena\nnet join arena\nnet wait in-room\n" + match +
                               "cr wait door 1\ncr hold 1\ncr status\n";
    // The host holds for half a second before it opens the door, and for longer afterwards, so
    // that the others can see the change before it reports and ends.
    const std::pair<const char*, std::string> scripts[] = {
        {"host", connect + "net create arena 3 map=CRScene1_1 roundtime=20\nnet wait in-room\n" + match +
                     "cr hold 0.5\ncr open\ncr hold 1.5\ncr status\n"},
        {"one", joiner},
        {"two", joiner},
    };
    std::vector<std::unique_ptr<Process>> games = HeadlessGames(scripts);
    for (auto& g : games) EXPECT_EQ(g->Wait(20s), 0) << (g->Lines().empty() ? "" : g->Lines().back());
    std::smatch m;
    std::set<std::string> servers;
    int cops = 0;
    for (auto& g : games) {
        std::string line = g->Find("id=");
        // The groups are the role, the team, the number of the server player and the seconds left.
        // Door and slots are fixed in the pattern, so a device that disagrees on them fails here.
        ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(role=(\w+) team=(\d) server=(\d) door=1 slots=2 rest=(\d+))")))
            << line;
        cops += m[1] == "server";
        // The device in the server role must be on team 1 and the others on team 2.
        EXPECT_EQ(m[2], m[1] == "server" ? "1" : "2") << line;
        servers.insert(m[3]);
        int rest = std::stoi(m[4]);
        // The room's 20 minutes, running (headless frames run ahead of the wall clock).
        EXPECT_LT(rest, 1200) << line;
        // 20 minutes are 1200 seconds. Below 1200 the clock has started, and above 1000 less than
        // 200 seconds of it have passed.
        EXPECT_GT(rest, 1000) << line;
    }
    // One device holds the server role, and the set keeps a single entry only if the three devices
    // name the same player as server.
    EXPECT_EQ(cops, 1);
    EXPECT_EQ(servers.size(), 1u);
}
#endif

}  // namespace
}  // namespace tv::testing
