// Game processes of one machine meet on one embedded relay: the first hosts it, the others reach
// it, and when the host quits another game hosts it anew.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/integration/Process.h"

namespace tv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef TOLVAR_APP_EXE
// A loopback UDP port nobody holds right now.
std::uint16_t FreeUdpPort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the port is 0 and bind lets the system choose a free one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Reads back the port that bind was given; it comes in network byte order, hence the ntohs at
    // the end.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    // The socket must be closed before the port is handed out, or the hosting game couldn't bind
    // it.
    close(s);
    return ntohs(a.sin_port);
}

// The games find one another through a port in the environment, which child processes inherit.
// SetUp therefore has to set it before Game starts the first of them, and a new port for each test
// keeps it clear of other relays on the machine.
class EmbeddedRelay : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tolvar-embedded-it-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        setenv("TOLVAR_EMBEDDED_PORT", std::to_string(FreeUdpPort()).c_str(), 1);
    }
    void TearDown() override {
        setenv("TOLVAR_EMBEDDED_PORT", "0", 1);
        fs::remove_all(dir_);
    }
    // A headless game on the default regions, reading its console from the test.
    std::unique_ptr<Process> Game(const std::string& name) {
        // Separate data folders keep the games' settings apart, although they share one machine
        // and one relay.
        fs::create_directories(dir_ / name);
        return std::make_unique<Process>(std::vector<std::string>{TOLVAR_APP_EXE, "--headless", "--data",
                                                                  (dir_ / name).string(), "--script", "-"});
    }
    // Sends the commands and then an echo of `done`. The console works through its lines in order,
    // so the marker appears once the commands before it are through. The marker should be new to
    // that game's output, or an earlier line could end the wait too soon.
    static void Say(Process& p, const std::string& lines, const std::string& done) {
        p.Send(lines + "\necho " + done);
        ASSERT_TRUE(p.WaitFor(done, 15s)) << (p.Lines().empty() ? "no output" : p.Lines().back());
    }
    fs::path dir_;
};

TEST_F(EmbeddedRelay, TwoGamesMeetInOneRoomAndAnotherHostsWhenTheHostQuits) {
    auto a = Game("a");
    auto b = Game("b");
    const std::string connect = "net connect us ios_tolvar_v1.3.5\nnet wait connected 5";
    // Waiting for the hosting line before b connects settles who hosts: a has the relay, and b
    // finds it already there.
    Say(*a, connect + "\nnet wait-log hosting the machine's relay\nnet create arena 4\nnet wait in-room 5", "a-ready");
    Say(*b, connect + "\nnet wait-room arena 5\nnet join arena\nnet wait in-room 5\nnet status", "b-joined");
    EXPECT_NE(b->Find("state=in-room room=arena player=2 players=2/4"), "");
    Say(*a, "net wait-log player-entered number=2", "a-saw-b");

    a->Send("quit");
    EXPECT_EQ(a->Wait(10s), 0);
    // No new connect command is sent: b has to notice the loss, connect again by itself and take
    // over as host. The old room went with the old relay, so a new one is created.
    Say(*b,
        "net wait-log the machine's relay went away\nnet wait connected 10\n"
        "net wait-log hosting the machine's relay\nnet create again 2\nnet wait in-room 5",
        "b-hosts");
    // A game started after the change uses the same command and port, and reaches the relay that b
    // now hosts.
    auto c = Game("c");
    Say(*c, connect + "\nnet wait-room again 5\nnet join again\nnet wait in-room 5\nnet status", "c-joined");
    EXPECT_NE(c->Find("state=in-room room=again player=2 players=2/2"), "");
    b->Send("quit");
    c->Send("quit");
    EXPECT_EQ(b->Wait(10s), 0);
    EXPECT_EQ(c->Wait(10s), 0);
}
#endif

}  // namespace
}  // namespace tv::testing
