// The test adverts in a window (offscreen): drawn over the demo yard, closed by a click on their
// button once it is up, and the banner strip at the bottom. Set TOLVAR_SHOT_DIR to keep the frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ads/AdsController.h"
#include "ads/Register.h"
#include "platform/ads/AdPainter.h"
#include "platform/ads/AdService.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Client.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Window.h"
#include "platform/ui/Ui.h"
#include "profile/UserData.h"

namespace {

using tv::ads::AdService;

// Drives a WindowedClient frame by frame, reading back pixels and pushing mouse events into SDL's
// queue. At and Click take y counted from the bottom, as the advert layout gives it, and each
// turns it round for its own target.
class AdWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 960;  // phone-sized
    static constexpr int kHeight = 540;

    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. It has to be set
        // before the client opens its window, because SDL reads it when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The types are registered before the scene loads, since scene data names its components
        // by type.
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterRenderComponents();
        tv::RegisterUiComponents();
        RegisterAdsComponents();
        device = std::make_unique<tv::Device>();
        tv::ClientOptions o;
        o.window.width = kWidth;
        o.window.height = kHeight;
        o.window.resizable = false;
        o.paced = false;
        o.audio = false;
        o.overlay = false;
        auto c = tv::WindowedClient::Open(*device, o);
        ASSERT_TRUE(c) << c.error();
        client = std::move(*c);
        tv::ads::InstallWindowedAdverts(*client);
        tv::ads::TestModeConfig config;
        // Short times let the tests count frames instead of seconds: 6 frames are enough for a
        // load.
        config.interstitial.loadDelay = config.banner.loadDelay = 0.05;
        config.closeAfter = 0.25;
        ads().SetConfig(config);
        // A new player has adverts turned on; with the flag off the controller would refuse to
        // show them.
        UserDataController::SetOldUser(false);
        ASSERT_TRUE(device->scenes().LoadSceneNow("RenderDemo"));
        device->world().CreateObject("Ads")->AddComponent<AdsController>();
    }
    void TearDown() override {
        // The client was opened on the device, so it has to go first.
        client.reset();
        device.reset();
    }
    AdService& ads() { return AdService::Of(*device); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) client->Frame();
    }
    // Each call draws one more frame and so moves time on, which counts towards delays and the
    // close button. A y of 0 reads row 539, the last one.
    tv::Pixel At(float x, float y) {
        client->CaptureNextFrame();
        client->Frame();
        return tv::PixelAt(client->captured(), kWidth, static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    }
    // Writes the frame captured last, so it must follow an At call. Without TOLVAR_SHOT_DIR it
    // does nothing.
    void Keep(const char* name) {
        if (const char* dir = std::getenv("TOLVAR_SHOT_DIR")) {
            ASSERT_TRUE(client->WriteCapturedPng(std::filesystem::path(dir) / name));
        }
    }
    // Only queues the event: the click takes effect in a later Frame, so callers run at least one
    // before checking. The window id ties it to this client's window.
    void Click(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(client->window().sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(kHeight - y);  // windows count from the top
        SDL_PushEvent(&e);
    }
    // Allows 8 steps either way per channel, so an expected 31 accepts 23 to 39.
    static bool Near(tv::Pixel p, int r, int g, int b) {
        return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
    }
    std::unique_ptr<tv::Device> device;
    std::unique_ptr<tv::WindowedClient> client;
};

TEST_F(AdWindowTest, InterstitialCoversTheSceneAndClosesFromItsButton) {
    AdsController::mInstance->LoadInterstitial();
    Frames(6);
    ASSERT_TRUE(ads().IsInterstitialReady());
    // Draws run from 0 to 999, so a rate of 1000 shows the advert whatever the draw.
    AdsController::mInstance->ShowInterstitial(1000);
    ASSERT_TRUE(ads().showing());
    auto l = tv::ads::LayoutAdverts(kWidth, kHeight);
    // 540 / 720 gives 0.75, so 4 * sc below is a point 3 pixels in from the close button's corner.
    float sc = kHeight / 720.0f;
    // The card's own colour inside it; the close button is not up yet.
    EXPECT_TRUE(Near(At(l.card.x + 20, l.card.y + 20), 31, 36, 51));
    EXPECT_FALSE(Near(At(l.close.x + 4 * sc, l.close.y + 4 * sc), 199, 56, 56));
    Click(l.close.x + l.close.w / 2, l.close.y + l.close.h / 2);
    Frames(1);
    EXPECT_TRUE(ads().showing()) << "closed before its button appeared";
    // Two At calls and the frame after the click made 3 frames, too few for the 0.25 s closeAfter.
    // These 16 bring it to 19, which is enough.
    Frames(16);
    EXPECT_TRUE(Near(At(l.close.x + 4 * sc, l.close.y + 4 * sc), 199, 56, 56));
    Keep("test-interstitial.png");
    Click(l.close.x + l.close.w / 2, l.close.y + l.close.h / 2);
    Frames(1);
    EXPECT_FALSE(ads().showing());
    EXPECT_TRUE(device->log().Contains("Interstitial closed"));
}

TEST_F(AdWindowTest, BannerStripSitsAtTheBottomWhenShown) {
    AdsController::mInstance->LoadBanner();
    Frames(6);
    ASSERT_TRUE(ads().bannerLoaded());
    EXPECT_FALSE(ads().bannerVisible());  // loaded outside a cops-and-robbers scene: hidden
    AdsController::mInstance->ShowBanner();
    auto l = tv::ads::LayoutAdverts(kWidth, kHeight);
    // The strip's left edge has its own colour and its body begins within 8 pixels, so the two
    // reads check the strip's position as well as its presence.
    EXPECT_TRUE(Near(At(l.banner.x + 1, l.banner.y + l.banner.h / 2), 250, 189, 51));
    EXPECT_TRUE(Near(At(l.banner.x + 8, l.banner.y + 8), 36, 38, 51));
    Keep("test-banner.png");
    Click(l.banner.x + 10, l.banner.y + 10);
    Frames(2);
    EXPECT_TRUE(device->log().Contains("Banner clicked"));
    EXPECT_TRUE(device->log().Contains("Banner screen dismissed"));
}

}  // namespace
