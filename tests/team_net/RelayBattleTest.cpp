// A team battle of three headless game processes over the real relay on 127.0.0.1, driven through
// their consoles: lobby, teams, start, movement and fire, a kill counted once, a player leaving,
// and the round clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "tests/integration/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tv::testing::Process;

class RelayBattle : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tolvar-team-battle-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "assets" / "net");
        relay_ = std::make_unique<Process>(std::vector<std::string>{TOLVAR_RELAY_EXE, "--address", "127.0.0.1",
                                                                    "--port", "0", "--region", "us"});
        ASSERT_TRUE(relay_->WaitFor("listening on 127.0.0.1:"));
        std::smatch m;
        std::string line = relay_->Find("listening on");
        ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(127\.0\.0\.1:(\d+))")));
        // The game's assets, with every region on this relay.
        const fs::path source = fs::path(TOLVAR_SOURCE_DIR) / "assets";
        for (const auto& e : fs::directory_iterator(source))
            if (e.path().filename() != "net") fs::create_directory_symlink(e.path(), dir_ / "assets" / e.path().filename());
        std::ofstream(dir_ / "assets" / "net" / "regions.json")
            << R"({"regions": {"us": "127.0.0.1:)" << m[1] << R"(", "eu": "127.0.0.1:)" << m[1] << R"("}})";
    }
    void TearDown() override {
        for (auto& g : games_) g->Kill();
        games_.clear();
        relay_.reset();
        fs::remove_all(dir_);
    }
    Process& Game(int i) {
        fs::create_directories(dir_ / ("d" + std::to_string(i)));
        games_.push_back(std::make_unique<Process>(std::vector<std::string>{
            TOLVAR_APP_EXE, "--headless", "--assets", (dir_ / "assets").string(), "--data",
            (dir_ / ("d" + std::to_string(i))).string(), "--seed", std::to_string(i), "--script", "-"}));
        return *games_.back();
    }
    // Runs the commands and waits until they are done; the output line before the marker.
    std::string Run(Process& p, const std::string& commands, std::chrono::milliseconds timeout = 5s) {
        const std::string marker = "done-" + std::to_string(++marks_);
        p.Send(commands + "\nprefs get-string " + marker + " " + marker);
        EXPECT_TRUE(p.WaitFor(marker, timeout)) << commands << "\n" << (p.Lines().empty() ? "" : p.Lines().back());
        const auto& lines = p.Lines();
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].find(marker) != std::string::npos) return lines[i - 1];
        return {};
    }
    // Steps every game in real time until `done` holds for game `i`'s answer to `query`.
    bool StepUntil(int i, const std::string& query, const std::function<bool(const std::string&)>& done) {
        for (int tries = 0; tries < 400; ++tries) {
            for (auto& g : games_) g->Send("step 2");
            std::this_thread::sleep_for(5ms);
            if (tries % 5 == 4 && done(Run(*games_[i], "get " + query))) return true;
        }
        return false;
    }
    static std::function<bool(const std::string&)> Is(const std::string& want) {
        return [want](const std::string& got) { return got == want; };
    }

    fs::path dir_;
    std::unique_ptr<Process> relay_;
    std::vector<std::unique_ptr<Process>> games_;
    int marks_ = 0;
};

constexpr const char* kManager = "ZarnMultiplayerManager:ZarnMultiplayerManager.";
constexpr const char* kLobby = "InGameMenu-Online/Panel(Lobby)/";

TEST_F(RelayBattle, ThreeGamesFightARoundThroughTheRelay) {
    for (int i = 1; i <= 3; ++i) {
        Process& g = Game(i);
        Run(g, "prefs set-string LocalMultiplayerNickName Soldier" + std::to_string(i) +
                   "\nnet connect us ios_tolvar_v1.3.5\nnet wait connected");
        if (i == 1) Run(g, "net create arena 4 map=FreeRun3_1 version=v1.3.9\nnet wait in-room");
        else Run(g, "net wait-room arena\nnet join arena\nnet wait in-room");
        EXPECT_NE(Run(g, "net status").find("player=" + std::to_string(i)), std::string::npos);
    }
    // Each picks a side in the lobby and starts: 1 the cops, 2 and 3 the robbers.
    for (int i = 0; i < 3; ++i)
        Run(*games_[i], "load FreeRun3_1\nstep 3\ncall " + std::string(kLobby) +
                            (i == 0 ? "CopButton" : "RobberButton") + " OnClick\ncall " + kLobby +
                            "StartButton OnClick\nstep 2");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(StepUntil(i, std::string(kManager) + "mRobberTeamPlayers", Is("2"))) << "game " << i + 1;
        EXPECT_EQ(Run(*games_[i], "get " + std::string(kManager) + "mCopTeamPlayers"), "1");
    }

    // The cop walks to the tower and fires; a robber sees its avatar there, shooting.
    Run(*games_[0], "set ExampleCharacter:Transform.position (-4, 1, 7)\nkey down f");
    EXPECT_TRUE(StepUntil(1, "NetCop(Clone)/Body:Transform.position", [](const std::string& p) {
        return p.rfind("(-4,", 0) == 0 || p.rfind("(-3.9", 0) == 0;
    })) << Run(*games_[1], "get NetCop(Clone)/Body:Transform.position");
    EXPECT_EQ(Run(*games_[1], "get NetCop(Clone)/Body/Gun/WeaponManager:NetWeaponHolder.myTag"), "1");
    Run(*games_[0], "key up f");

    // Robber 2 hits the cop's avatar twice: the cop dies once and robber 2 gets one kill.
    Run(*games_[1], "call NetCop(Clone) OnDamaged 60\nstep 1\ncall NetCop(Clone) OnDamaged 60");
    EXPECT_TRUE(StepUntil(1, "ExampleCharacter:PlayerLogic.killedNum", Is("1")));
    EXPECT_EQ(Run(*games_[0], "get ExampleCharacter:PlayerLogic.deadNum"), "1");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(StepUntil(i, std::string(kManager) + "mMessageList", [](const std::string& list) {
            return list.find("Soldier2 Kill Soldier1\"") != std::string::npos &&
                   list.find("Kill Soldier1") == list.rfind("Kill Soldier1");
        })) << Run(*games_[i], "get " + std::string(kManager) + "mMessageList");

    // Robber 3 leaves the room: the others drop it with a message; the clock runs on both.
    Run(*games_[2], "net leave\nnet wait connected");
    games_[2]->Send("quit");
    EXPECT_EQ(games_[2]->Wait(5s), 0);
    games_.pop_back();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(StepUntil(i, std::string(kManager) + "mMessageList", [](const std::string& list) {
            return list.find("Soldier3 Disconnected!") != std::string::npos;
        }));
    std::string rest = Run(*games_[0], "get " + std::string(kManager) + "mGameRoundTimeRest");
    EXPECT_LT(std::stod(rest), 600);
    EXPECT_GT(std::stod(rest), 500);
}

}  // namespace
