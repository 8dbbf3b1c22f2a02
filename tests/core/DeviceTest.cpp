/*
 * Checks what separates one device from another and what runs them together: thread-bound state,
 * settings, logs, seeded draws, services and the console. Lockstep runs callbacks on the devices'
 * own threads while the test waits, so plain locals captured by reference collect results without
 * locks. Tests that need a single device build a tv::Device directly or take the fixture's, and
 * stay on the test's thread.
 */
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/Lockstep.h"
#include "tests/core/Fixture.h"

using namespace coretest;

namespace {
// A class-wide slot as the game keeps them: one per device.
thread_local tv::Ref<tv::GameObject> tSlot;
}  // namespace

TEST(Devices, TwoDevicesShareNeitherClassWideStateNorSettingsNorLog) {
    RegisterTestComponents();
    tv::Lockstep ls;
    for (int i = 0; i < 2; ++i) {
        tv::DeviceOptions o;
        o.name = "d" + std::to_string(i);
        o.seed = 42;
        ls.Add(o);
    }
    ls[0].Run([](tv::Device& d) {
        // This runs on device 0's thread and fills that thread's copy of tSlot; device 1 and the
        // test's own thread keep theirs empty.
        tSlot = d.world().CreateObject("OnlyOnZero");
        d.prefs().SetInt("GameCoins", 10);
        d.log().Info("zero speaks");
    });
    ls[1].Run([](tv::Device& d) {
        EXPECT_FALSE(tSlot);
        EXPECT_EQ(d.world().Find("OnlyOnZero"), nullptr);
        EXPECT_EQ(d.prefs().GetInt("GameCoins", 0), 0);
        EXPECT_FALSE(d.log().Contains("zero speaks"));
    });
    // Back on device 0 the slot and the log line are still there, so the empty reads on device 1
    // came from separation and not from loss.
    ls[0].Run([](tv::Device& d) {
        EXPECT_TRUE(tSlot);
        EXPECT_TRUE(d.log().Contains("zero speaks"));
    });
    // Same seed, same draws, frame by frame in lockstep.
    std::vector<int> draws[2];
    for (int f = 0; f < 5; ++f) {
        ls.StepFrame();
        // Both devices draw once after each frame, so the lists stay equal as long as stepping
        // itself uses up equally many draws on each.
        for (int i = 0; i < 2; ++i) ls[static_cast<size_t>(i)].Run([&](tv::Device& d) { draws[i].push_back(d.random().RangeInclusive(1, 20)); });
    }
    EXPECT_EQ(draws[0], draws[1]);
    ls[0].Run([](tv::Device& d) { EXPECT_EQ(d.time().frameCount(), 5); });
    // The reset has to run on device 0's thread; on the test's thread the same name means another
    // slot.
    ls[0].Run([](tv::Device&) { tSlot.reset(); });
}

// A frame handed from device to device: in their order, each on its own thread, every time.
TEST(Devices, RunEachVisitsTheDevicesInOrderOnTheirOwnThreads) {
    tv::Lockstep ls;
    for (int i = 0; i < 4; ++i) ls.Add(tv::DeviceOptions{});
    std::vector<std::thread::id> threads(4);
    ls.RunEach([&](size_t i, tv::Device&) { threads[i] = std::this_thread::get_id(); });
    for (size_t i = 0; i < 4; ++i) {
        // No device runs on the caller's thread, and the inner loop compares each pair of devices
        // once.
        EXPECT_NE(threads[i], std::this_thread::get_id());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(threads[i], threads[j]);
    }
    std::vector<size_t> order;
    bool sameThreads = true;
    for (int round = 0; round < 500; ++round) {
        ls.RunEach([&](size_t i, tv::Device&) {
            order.push_back(i);
            sameThreads = sameThreads && threads[i] == std::this_thread::get_id();
        });
        // A single Run on a changing device follows each round, so a round adds five entries: 0,
        // 1, 2, 3, 9. Over 500 rounds that makes 2500, with the 9 wherever k % 5 is 4.
        ls[static_cast<size_t>(round % 4)].Run([&](tv::Device&) { order.push_back(9); });
    }
    ls.StepFrames(3);
    ASSERT_EQ(order.size(), 2500u);
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k % 5 == 4 ? 9u : k % 5) << k;
    EXPECT_TRUE(sameThreads);
    // The count of 3 comes from StepFrames alone; the 500 rounds of RunEach and Run advanced no
    // frame.
    ls.RunEach([](size_t, tv::Device& d) { EXPECT_EQ(d.time().frameCount(), 3); });
}

TEST(Devices, RandomRangesAreInclusiveAndCoverTheirEnds) {
    tv::Random r(7);
    int lo = 99, hi = -99;
    // With four possible values, 2000 draws leave practically no chance of missing an end, and the
    // fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        int v = r.RangeInclusive(1, 4);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(r.Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = r.Range(0.25f, 0.5f);
        EXPECT_GE(f, 0.25f);
        EXPECT_LE(f, 0.5f);
    }
}

TEST(Devices, StoredSettingsSurviveARestartOfTheDevice) {
    // The random suffix keeps overlapping runs from sharing a settings directory.
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-core-" + std::to_string(std::random_device{}()));
    {
        // The inner scopes matter: the first device is destroyed before the second opens the same
        // directory, so the values have to come from storage.
        tv::DeviceOptions o;
        o.dataDir = dir;
        tv::Device d(o);
        d.prefs().SetString("CurSettedSkinName", "Skin_7");
        d.prefs().SetFloat("Sensitivity", 3.2f);
    }
    {
        tv::DeviceOptions o;
        o.dataDir = dir;
        tv::Device d(o);
        EXPECT_EQ(d.prefs().GetString("CurSettedSkinName", "Skin_1"), "Skin_7");
        EXPECT_FLOAT_EQ(d.prefs().GetFloat("Sensitivity", 0), 3.2f);
        EXPECT_EQ(d.prefs().GetInt("Sensitivity", -1), -1) << "another type reads as the default";
    }
    std::filesystem::remove_all(dir);
}

TEST_F(CoreTest, ConsoleDrivesTheDeviceAndNamesWhatItCannotFind) {
    std::ostringstream out;
    tv::Console c(dev, out);
    // The lines run in order on one console and build on each other: get needs the loaded scene,
    // expect reads what set wrote, and the log line comes from load. EntrancePosition is set by
    // its path and read back by its bare name.
    for (const char* line : {"load CoreTest", "step 3", "get \"Main Camera:Camera.fieldOfView\"",
                             "set \"Main Camera:Camera.fieldOfView\" 72.5", "expect \"Main Camera:Camera.fieldOfView\" 72.5",
                             "set SpawnPosition/EntrancePosition:Transform.position (4, 5, 6)",
                             "expect EntrancePosition:Transform.position (4, 5, 6)", "prefs set-string Nick New Player",
                             "prefs get-string Nick none", "expect-log Scene 'CoreTest' loaded", "# a comment"}) {
        auto r = c.Execute(line);
        EXPECT_TRUE(r.ok()) << line << ": " << r.error();
    }
    // Of the commands above just the two gets print: 60 is the field of view before it is set, and
    // the stored text keeps its space.
    EXPECT_EQ(out.str(), "60\nNew Player\n");
    // These cases run after the script, so the scene is loaded and the field of view is 72.5, as
    // the failed expect reports.
    struct Bad {
        const char* line;
        const char* says;
    } bad[] = {{"get Nobody:Camera.fieldOfView", "no object 'Nobody'"},
               {"get Door1:Camera.fieldOfView", "object 'Door1' has no component 'Camera'"},
               {"get \"Main Camera:Camera.zoom\"", "has no field 'zoom'"},
               {"expect \"Main Camera:Camera.fieldOfView\" 10", "but it is 72.5"},
               {"prefs get-int K notanumber", "expected an integer"},
               {"expect-log never said", "no log line 'never said'"},
               {"frobnicate", "unknown command 'frobnicate'"},
               {"set Door1:GameObject.layer 99999999999", "Door1:GameObject.layer: 99999999999 is out of range 0 to 31"},
               {"set Door1:GameObject.layer -5", "Door1:GameObject.layer: -5 is out of range 0 to 31"},
               {"set \"Main Camera:Camera.fieldOfView\" 1e39", "1e+39 is out of range -3.40282e+38 to 3.40282e+38"}};
    for (const auto& b : bad) {
        auto r = c.Execute(b.line);
        ASSERT_FALSE(r.ok()) << b.line;
        EXPECT_NE(r.error().find(b.says), std::string::npos) << r.error();
    }
}

namespace {
// Counts the frame starts it receives, which tells in which frame it joined.
struct Late : tv::DeviceService {
    explicit Late(tv::Device&) {}
    int frames = 0;
    void OnFrameStart() override { ++frames; }
};
// Creates another service from inside a phase, as a click handler's first use of a service does.
struct Early : tv::DeviceService {
    explicit Early(tv::Device& d) : dev(d) {}
    tv::Device& dev;
    void OnInput() override {
        // The first call creates Late in the middle of the input phase; later calls find it
        // already there.
        for (int i = 0; i < 3; ++i) dev.Service<Late>();
    }
};
}  // namespace

TEST(Devices, AServiceMadeDuringAPhaseJoinsTheNextPhases) {
    tv::Device d;
    d.Service<Early>();
    // Late is made during frame 1's input, when that frame's start has passed, so it counts frames
    // 2 and 3.
    d.StepFrames(3);
    EXPECT_EQ(d.Service<Late>().frames, 2);
}

// Rounds go on from the last device to the first without the caller; the check between rounds
// runs first on the caller's thread, then on the last device's.
TEST(Devices, RunRoundsRepeatsTheRoundWhileAskedAndStopsAtOnceWhenNot) {
    tv::Lockstep ls;
    for (int i = 0; i < 3; ++i) ls.Add(tv::DeviceOptions{});
    std::thread::id last;
    ls[2].Run([&](tv::Device&) { last = std::this_thread::get_id(); });
    std::vector<size_t> order;
    std::vector<std::thread::id> askedOn;
    int rounds = 0;
    ls.RunRounds([&](size_t i, tv::Device&) { order.push_back(i); },
                 [&] {
                     askedOn.push_back(std::this_thread::get_id());
                     // Says yes on the first four calls and no on the fifth: 4 rounds of 3 devices
                     // give 12 visits and 5 checks.
                     return rounds++ < 4;
                 });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
    ASSERT_EQ(askedOn.size(), 5u);
    EXPECT_EQ(askedOn[0], std::this_thread::get_id());
    for (size_t k = 1; k < askedOn.size(); ++k) EXPECT_EQ(askedOn[k], last) << k;
    order.clear();
    ls.RunRounds([&](size_t i, tv::Device&) { order.push_back(i); }, [] { return false; });
    EXPECT_TRUE(order.empty());
    // A plain round after rounds ends at the last device again.
    ls.RunEach([&](size_t i, tv::Device&) { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2}));
}
