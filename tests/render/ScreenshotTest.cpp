// The client binary end to end: a screenshot run without a display, and a run that has none.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs the client binary through the shell and judges it from outside, by exit status, printed
// output and the PNG it writes. Shell collects status and text in a ShellRun, and TempDir gives
// each test a data directory, which the test removes at its end. One test reads pixels from an
// offscreen run; the other checks the message and status when no display can be opened.
struct ShellRun {
    int status;
    std::string output;
};

ShellRun Shell(const std::string& command) {
    ShellRun r{-1, {}};
    // Error output is merged into the pipe, so messages on either stream reach the checks.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int s = pclose(p);
    // A process killed by a signal has no exit code; -1 keeps it apart from the statuses the tests
    // expect.
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

std::filesystem::path TempDir() {
    // The test's name is part of the path, so the two tests never share a directory.
    auto d = std::filesystem::temp_directory_path() /
             ("tolvar-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(d);
    return d;
}

TEST(Screenshot, OffscreenRunWritesWhatThePlayerSees) {
    auto dir = TempDir();
    auto png = dir / "shot.png";
    ShellRun r =
        Shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(TOLVAR_BINARY) +
              " --scene RenderTest --frames 3 --screenshot " + png.string() + " --data " + dir.string());
    ASSERT_EQ(r.status, 0) << r.output;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the pixel stride at 4 bytes whatever the PNG holds; n only
    // reports the file's own count.
    std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load(png.string().c_str(), &w, &h, &n, 4),
                                                 stbi_image_free);
    ASSERT_TRUE(px) << "no PNG at " << png;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int y) {
        const stbi_uc* p = px.get() + (static_cast<size_t>(y) * w + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The green sphere in the middle, the dark blue background beside it, the white corner camera.
    EXPECT_EQ(at(640, 360), (std::array<int, 3>{0, 255, 0}));
    // Image rows count from the top, so the point (1250, 20) below is the top right corner.
    EXPECT_EQ(at(548, 360), (std::array<int, 3>{0, 0, 51}));
    EXPECT_EQ(at(1250, 20), (std::array<int, 3>{255, 255, 255}));
    std::filesystem::remove_all(dir);
}

TEST(Screenshot, WithoutADisplayTheClientSaysHowToRun) {
    auto dir = TempDir();
    // Unset, SDL would fall back to its offscreen driver and run unseen; x11 without a server fails.
    for (const char* driver : {"", "SDL_VIDEODRIVER=x11 "}) {
        // The variables are removed first and the driver is set afterwards, so the second round
        // really runs with x11.
        ShellRun r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(driver) +
                           TOLVAR_BINARY + " --scene RenderTest --frames 1 --data " + dir.string());
        EXPECT_EQ(r.status, 1) << driver;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
