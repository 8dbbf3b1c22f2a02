// A person's game and three bots over the real relay process: the bots fill the room, the round is
// played to its end and the next one begins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "tests/integration/Process.h"

#if defined(TOLVAR_APP_EXE) && defined(TOLVAR_RELAY_EXE)
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tv::testing::Process;

TEST(BotsOverTheRelay, APersonAndThreeBotsFillTheRoomPlayARoundAndBeginTheNext) {
    const fs::path dir = fs::temp_directory_path() / ("tolvar-bots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Process relay({TOLVAR_RELAY_EXE, "--address", "127.0.0.1", "--port", "0", "--region", "us"});
    ASSERT_TRUE(relay.WaitFor("listening on 127.0.0.1:"));
    std::smatch m;
    const std::string line = relay.Find("listening on");
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(127\.0\.0\.1:(\d+))")));
    fs::copy(fs::path(TOLVAR_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    std::ofstream(dir / "assets" / "net" / "regions.json") << R"({"regions": {"us": "127.0.0.1:)" << m[1] << R"("}})";
    // The person presses start once the scene runs; then the game plays on in real time, six times as fast.
    std::ofstream(dir / "person.txt") << "step 2\nset ExampleCharacter:CRPlayerInfo.mConnnectStatus 4\n";
    fs::create_directories(dir / "person");
    // The bots keep their settings in folders of their own under the game's temporary folder.
    fs::create_directories(dir / "tmp");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    Process game({TOLVAR_APP_EXE, "--headless", "--assets", (dir / "assets").string(), "--data", (dir / "person").string(),
                  "--scene", "CRWorldTest", "--bots", "3", "--bot-pace", "6", "--seconds", "120", "--script",
                  (dir / "person.txt").string()});
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // The person's round may be on before the last bot is in: the lines come in either order.
    EXPECT_TRUE(game.WaitFor("round 2 begins", 60s));
    EXPECT_NE(game.Find("has 4/8 players"), "");
    EXPECT_NE(game.Find("round 1 is on"), "");
    EXPECT_NE(game.Find("round 1 ended, result"), "");
    // Stopped by the system, the game quits as from its menu: the bots leave and take their folders.
    EXPECT_EQ(game.Kill(SIGTERM), 0);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    if (HasFailure())
        for (const auto& l : game.Lines()) std::cout << l << "\n";
    fs::remove_all(dir);
}

}  // namespace
#endif
