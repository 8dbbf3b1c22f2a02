// The game binary's command line and console end to end: bad flags exit 2, failing commands exit 1
// with their reason on standard error, and stored settings that cannot be written say so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Serves as both user and group id. Run drops to it and the unwritable-settings test hands the
// data folder to it, so both must use the same value for the folder to count as the player's own.
constexpr uid_t kNobody = 65534;

// What one finished run left behind. Standard output and standard error stay apart so that a test
// can tell which of them carried a message; a status of -1 means that the game didn't exit by
// itself, for instance because a signal ended it.
struct Ran {
    int status = -1;
    std::string out, err;
};

// Binary mode keeps bytes as they are, which the screenshot test needs for its PNG. A file that
// can't be opened reads as an empty string, not as an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests apart, whether they run in one
        // process or in several at once.
        dir_ = fs::temp_directory_path() /
               ("tolvar-cli-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an earlier run is cleared before
        // use.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of the teardown.
        fs::remove_all(dir_, ec);
    }

    // Runs the game with `args` (after --data), `input` on standard input; `asPlayer` drops root.
    Ran Run(std::vector<std::string> args, const std::string& input = "", bool asPlayer = false,
            bool offscreen = false) {
        // The temporary stream closes at the end of this statement, so the input is fully on disk
        // before the fork. Empty input still makes an empty file, and the game then meets the end
        // of its input at once.
        std::ofstream(dir_ / "in") << input;
        std::vector<std::string> argv{TOLVAR_APP_EXE, "--data", (dir_ / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = fork();
        if (pid == 0) {
            // The streams are opened before root is dropped, because the folder belongs to the
            // user running the test and kNobody couldn't create files in it. Open descriptors
            // survive both the change of user and execv.
            if (!freopen((dir_ / "in").c_str(), "r", stdin) || !freopen((dir_ / "out").c_str(), "w", stdout) ||
                !freopen((dir_ / "err").c_str(), "w", stderr))
                _exit(126);
            // The group has to go first: once setuid has given up root, setgid would be refused.
            // Without root, asPlayer changes nothing. The codes 125, 126 and 127 tell a failed
            // setup from the statuses 0, 1 and 2 that the tests expect of the game.
            if (asPlayer && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
            if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // execv wants an array of pointers ended by null. The pointers lead into argv's
            // strings, so argv must not change after this loop.
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            _exit(127);
        }
        int status = 0;
        // There is no time limit here, so the arguments or the script must bring the game to an
        // end. The output files are read only after this, when the child can write no more.
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir_ / "out"), Slurp(dir_ / "err")};
    }

    fs::path dir_;
};

// The values probe different ways to miss a range: 1e-300 is positive but below 1, nan compares
// false with both limits, 1e309 is too large for a double, and 2.5 lies in range but isn't whole.
TEST_F(CommandLine, BadFlagsExit2WithReadableLimits) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--headless", "--fps", "1e-300"}, "--fps: expected a number from 1 to 1000, got '1e-300'"},
        {{"--headless", "--fps", "5000"}, "--fps: expected a number from 1 to 1000, got '5000'"},
        {{"--headless", "--seconds", "nan"}, "--seconds: expected a number from 0 to 1000000, got 'nan'"},
        {{"--headless", "--seconds", "1e309"}, "--seconds: expected a number from 0 to 1000000, got '1e309'"},
        {{"--headless", "--frames", "2.5"}, "--frames: expected a whole number from 0 to 100000000, got '2.5'"},
        {{"--headless", "--size", "960"}, "--size: expected WIDTHxHEIGHT, each from 160 to 7680"},
        {{"--headless", "--nonsense"}, "--nonsense"},
    };
    for (const auto& c : cases) {
        Ran r = Run(c.args);
        // Names the failing case by its second argument, so a case needs at least two.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 300u) << "a limit should read as a number, not 309 digits";
    }
}

// The flags themselves are well formed, so the status is 1 and not the 2 of a bad flag. One frame
// is enough to end the run should the game start after all.
TEST_F(CommandLine, BotsAreRefusedOnALocalPrisonMap) {
    Ran r = Run({"--headless", "--scene", "CRScene2", "--bots", "2", "--frames", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("CRScene2 is a local map, where no device talks to another; bots play its worldwide twin, "
                         "CRScene2_1"),
              std::string::npos)
        << r.err;
}

// A process for each case ties the exit status to that single command. The script comes from
// standard input, which is why messages name their place as "stdin:1".
TEST_F(CommandLine, ConsoleCommandsCheckTheirArgumentsAndFailOnStandardError) {
    struct Case {
        const char* line;
        const char* err;
    } cases[] = {
        {"load RenderDemo extra", "stdin:1: usage: load SCENE (expected 1 argument, got 2)"},
        {"step 1 2 3", "stdin:1: usage: step [FRAMES] (expected at most 1 argument, got 3)"},
        {"step 1e9", "step: expected a frame count from 0 to 100000000, got '1e9'"},
        {"run nan", "run: expected seconds from 0 to 1000000, got 'nan'"},
        {"get", "usage: get PATH:Component.field (expected 1 argument, got 0)"},
        {"prefs get-int Coins", "usage: prefs get-int KEY DEFAULT (expected 2 arguments, got 1)"},
        {"prefs set-int Coins lots", "prefs set-int: expected an integer from -2147483648 to 2147483647, got 'lots'"},
        {"prefs nonsense", "usage: prefs get-int KEY DEFAULT | "},
        {"quit now", "usage: quit (expected 0 arguments, got 1)"},
        {"frobnicate", "unknown command 'frobnicate'; 'help' lists the commands"},
        {"help frobnicate", "help: no command 'frobnicate'"},
        {"net create arena 0", "net create: MAXPLAYERS must be 1 to 20, not \"0\""},
        {"net create arena 21", "net create: MAXPLAYERS must be 1 to 20, not \"21\""},
        {"net status now", "usage: net status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Ran r = Run({"--headless", "--scene", "0", "--script", "-"}, std::string(c.line) + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(c.err), std::string::npos) << "errors go to standard error only";
    }
}

TEST_F(CommandLine, HelpListsEveryCommandWithItsArguments) {
    Ran all = Run({"--headless", "--scene", "0", "--script", "-"}, "help\n");
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* usage : {"load SCENE", "step [FRAMES]", "set PATH:Component.field VALUE...",
                              "prefs set-int KEY VALUE", "expect-log TEXT...", "help [COMMAND]", "net connect REGION"})
        EXPECT_NE(all.out.find(usage), std::string::npos) << usage << "\n" << all.out;
    Ran one = Run({"--headless", "--scene", "0", "--script", "-"}, "help step\n");
    // Comparing the whole output also checks that a script run prints nothing of its own around
    // the answer.
    EXPECT_EQ(one.out, "step [FRAMES]  - advances the device by FRAMES frames (1)\n");
    Ran net = Run({"--headless", "--scene", "0", "--script", "-"}, "help net\n");
    // The leading line break makes "net create" start a line, and the text after it requires "net
    // join" on the very next one.
    EXPECT_NE(net.out.find("\nnet create NAME MAXPLAYERS(1-20) [key=value...]\nnet join NAME\n"), std::string::npos)
        << net.out;
}

TEST_F(CommandLine, SceneByBuildIndexAndName) {
    Ran byIndex = Run({"--headless", "--scene", "0", "--frames", "1"});
    EXPECT_EQ(byIndex.status, 0) << byIndex.err;
    Ran byName = Run({"--headless", "--scene", "MainMenu", "--frames", "1"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    // Keeps what stands before " headless". If that mark is absent, find gives npos and the whole
    // output is compared instead.
    auto sceneOf = [](const std::string& out) { return out.substr(0, out.find(" headless")); };
    EXPECT_EQ(sceneOf(byIndex.out), sceneOf(byName.out)) << "index 0 is the main menu";
    // No frame count is needed to end this run, since the failed load does.
    Ran bad = Run({"--headless", "--scene", "99"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Scene '99' couldn't be loaded"), std::string::npos) << bad.err;
}

TEST_F(CommandLine, ACorruptSettingsFileIsReportedOnTheTerminal) {
    // Written before the game first starts, so the game finds this file in place of a database.
    // Status 0 below shows that broken settings are reported without stopping the game.
    std::ofstream(dir_ / "data" / "prefs.sqlite") << "not a database, just some bytes of text";
    Ran r = Run({"--headless", "--scene", "0", "--frames", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("is corrupt"), std::string::npos) << r.err;
}

TEST_F(CommandLine, AWriteToUnwritableSettingsFailsNamingTheKey) {
    // This run creates the settings file and stores 1234, the value that the second run must still
    // be able to read.
    Ran first = Run({"--headless", "--scene", "0", "--script", "-"}, "prefs set-int GameCoins 1234\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // File modes don't hold root back, so under root the second run becomes kNobody while the file
    // stays root's. For another user asPlayer does nothing, and taking the write permission from
    // the file has the same effect.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((dir_ / "data").c_str(), kNobody, kNobody), 0);  // the folder is the player's, the file isn't
    } else {
        fs::permissions(dir_ / "data" / "prefs.sqlite", fs::perms::owner_read);
    }
    Ran r = Run({"--headless", "--scene", "0", "--script", "-"},
                "prefs get-int GameCoins 0\nprefs set-int GameCoins 5\n", true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1234\n");
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stdin:2: prefs: write failed for key \"GameCoins\": attempt to write a readonly database"),
              std::string::npos)
        << r.err;
}

#ifdef TOLVAR_WINDOWED
// The window runs scripts, frames and seconds as the headless runner does, at the size asked for.
TEST_F(CommandLine, TheWindowRunsScriptsAndTakesItsSize) {
    fs::path png = dir_ / "shot.png";
    // The last argument picks SDL's offscreen driver, so the windowed game runs on a machine
    // without a display.
    Ran shot = Run({"--scene", "0", "--frames", "3", "--size", "960x540", "--screenshot", png.string()}, "", false, true);
    ASSERT_EQ(shot.status, 0) << shot.err;
    std::string bytes = Slurp(png);
    // The width and height end at byte 24 of a PNG: 8 bytes of signature, 4 of chunk length, 4 of
    // chunk type, then two numbers of 4 bytes. The check keeps be32 inside the string.
    ASSERT_GT(bytes.size(), 24u);
    // PNG numbers are big-endian. The cast to uint8_t matters where char is signed, as a byte of
    // 0x80 or more would otherwise widen to a negative number. For 960 the bytes are 0, 0, 3 and
    // 192, and 3 * 256 + 192 = 960.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
               (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), 960u);
    EXPECT_EQ(be32(20), 540u);

    Ran ok = Run({"--scene", "0", "--seconds", "0.1", "--script", "-"}, "step 2\nexpect-log Scene 'MainMenu' loaded\n",
                 false, true);
    EXPECT_EQ(ok.status, 0) << ok.err;
    Ran failing = Run({"--scene", "0", "--frames", "1", "--script", "-"}, "expect-log nothing like this\n", false, true);
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("stdin:1: no log line 'nothing like this'"), std::string::npos) << failing.err;
}
#endif

}  // namespace
