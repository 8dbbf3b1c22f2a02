// The prison match's pause and win panels as the player sees them, drawn by the client offscreen at
// the window's size and at a phone's.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

int Run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str());
}

struct Shot {
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> px{nullptr, stbi_image_free};
    // A point given in the UI's virtual units (720 high, centre origin).
    const stbi_uc* AtVirtual(float vx, float vy) const {
        float s = static_cast<float>(h) / 720.0f;
        int x = static_cast<int>(static_cast<float>(w) / 2 + vx * s);
        int y = static_cast<int>(static_cast<float>(h) / 2 - vy * s);
        return px.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    }
    // Pixels of the title's gold in a box of the virtual plane.
    int GoldIn(float cx, float cy, float hw, float hh) const {
        int n = 0;
        for (float y = cy - hh; y <= cy + hh; y += 1)
            for (float x = cx - hw; x <= cx + hw; x += 1) {
                const stbi_uc* p = AtVirtual(x, y);
                if (p[0] > 200 && p[1] > 150 && p[2] < 120) ++n;
            }
        return n;
    }
};

bool Green(const stbi_uc* p) {
    return p[1] > p[0] + 40 && p[1] > p[2] + 40;
}

Shot Take(const std::string& script, const std::string& size) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tolvar-screens-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + size);
    std::filesystem::create_directories(dir);
    auto png = dir / "shot.png";
    auto file = dir / "script.txt";
    // The round has begun: the lobby is out of the way, as it is once the match starts.
    std::ofstream(file) << "set UIRoot/Panel(Lobby):GameObject.active false\n" << script << "\n";
    // Mesa keeps allocations past its unloading, where the leak checker of a sanitizer build can no
    // longer name them; the render tests make the same exception.
    int status = Run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                     std::string(TOLVAR_BINARY) +
                     " --scene CRScene1_1 --frames 40 --size " + size + " --script " + file.string() +
                     " --screenshot " + png.string() + " --data " + dir.string());
    Shot s;
    EXPECT_EQ(status, 0);
    int n = 0;
    s.px.reset(stbi_load(png.string().c_str(), &s.w, &s.h, &n, 4));
    std::filesystem::remove_all(dir);
    return s;
}

TEST(PrisonScreens, PauseAndWinPanelsAreReadableAtBothSizes) {
    for (const char* size : {"1280x720", "960x540"}) {
        SCOPED_TRACE(size);
        Shot pause = Take("call UIRoot/CRMatchPanels PauseBtnPressed", size);
        ASSERT_TRUE(pause.px);
        EXPECT_GT(pause.GoldIn(0, 130, 110, 22), 100) << "the PAUSED title";
        EXPECT_TRUE(Green(pause.AtVirtual(-125, 40))) << "the resume button";

        Shot win = Take("call UIRoot/CRMatchPanels CRGameOverEvent 0", size);
        ASSERT_TRUE(win.px);
        EXPECT_GT(win.GoldIn(0, 130, 170, 30), 200) << "the YOU WIN! title";
        EXPECT_TRUE(Green(win.AtVirtual(-255, -110))) << "the next-round button";
        EXPECT_FALSE(Green(pause.AtVirtual(-255, -110))) << "not there while paused";
    }
}

}  // namespace
