#pragma once
// A device drawn into an offscreen window, for tests that look at pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Client.h"
#include "platform/render/RenderComponents.h"

namespace tv::test {

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        // ctest sets these too; a test binary run by hand needs no display and no sound card either.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RegisterComponent<Camera>();
        RegisterRenderComponents();
        RegisterMore();
        device = std::make_unique<Device>(DeviceOptions{});
        ClientOptions o;
        o.window.width = kWidth;
        o.window.height = kHeight;
        o.window.resizable = false;
        o.paced = false;
        o.audio = withAudio;
        auto c = WindowedClient::Open(*device, o);
        ASSERT_TRUE(c) << c.error();
        client = std::move(*c);
    }
    void TearDown() override {
        client.reset();
        device.reset();
    }
    virtual void RegisterMore() {}

    void Load(const std::string& scene) {
        auto r = device->scenes().LoadSceneNow(scene);
        ASSERT_TRUE(r) << r.error();
    }
    // Runs `frames` frames and keeps the last one's pixels.
    const std::vector<uint8_t>& Draw(int frames = 1) {
        for (int i = 0; i < frames - 1; ++i) client->Frame();
        client->CaptureNextFrame();
        client->Frame();
        return client->captured();
    }
    // The pixel at a screen point (origin bottom left, as the game's screen points run).
    Pixel At(Vector2 screen) const {
        return PixelAt(client->captured(), kWidth, static_cast<int>(screen.x),
                       kHeight - 1 - static_cast<int>(screen.y));
    }
    Pixel AtWorld(Vector3 world) const {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return At({s.x, s.y});
    }

    bool withAudio = false;
    std::unique_ptr<Device> device;
    std::unique_ptr<WindowedClient> client;
};

inline bool Near(Pixel p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string Show(Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

}  // namespace tv::test
