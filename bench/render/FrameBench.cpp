// Frame time of the windowed client under whatever GL the machine has (Mesa's llvmpipe in CI):
// 2 000 boxes and 200 widgets, and a lit yard with 8 avatars under each of the scene looks, against
// the frame of an empty scene measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Client.h"
#include "platform/render/Gpu.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Ui.h"

namespace {

using nlohmann::json;

// The client is opened on the device, so the order of the members matters: the client is destroyed
// first. Both sit behind pointers, so the device keeps its address when the rig is moved.
struct Rig {
    std::unique_ptr<tv::Device> device;
    std::unique_ptr<tv::WindowedClient> client;
};

// One device and one window serve all benchmarks of the run; only the scene changes between them.
// The setup happens in the first call, ahead of any timed loop. If no window can be opened, client
// stays null and FrameOf skips the benchmark.
Rig& TheRig() {
    static Rig rig = [] {
        // The last argument leaves a driver already set in the environment alone, so the same
        // program can be run on a real display. It has to be set before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The scenes below name their components by type string, so the types are registered
        // before any scene is loaded.
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterRenderComponents();
        tv::RegisterUiComponents();
        Rig r;
        r.device = std::make_unique<tv::Device>(tv::DeviceOptions{});
        tv::ClientOptions o;
        // Pacing would add waiting to the frame time being measured.
        o.paced = false;
        o.audio = false;
        auto c = tv::WindowedClient::Open(*r.device, o);
        if (c) r.client = std::move(*c);
        return r;
    }();
    return rig;
}

// Appending keeps g++ 12 at -O3 from a false -Wrestrict on "literal" + std::string.
std::string Named(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Camera, sun and UI root are there even for 0 boxes and 0 widgets, so the empty scene differs
// from the full ones only by the counted objects.
json Scene(int boxes, int widgets) {
    // In the nested braces a list of pairs that start with a string becomes a JSON object. The
    // extra pair of braces around a component makes a list of one; without it "components" would
    // be an object.
    json objs = json::array();
    objs.push_back({{"name", "Main Camera"},
                    {"tag", "MainCamera"},
                    {"position", {0, 10, -40}},
                    {"euler", {15, 0, 0}},
                    {"components", {{{"type", "Camera"}}}}});
    objs.push_back({{"name", "Sun"}, {"euler", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
    for (int i = 0; i < boxes; ++i) {
        // Rows of 50 along x, one unit apart. Box 137 stands at x = 37 - 25 = 12 and z = 2, and
        // 2000 boxes fill 40 rows in front of the camera.
        float x = static_cast<float>(i % 50) - 25, z = static_cast<float>(i / 50);
        // Seven heights from 0.8 to 2.6 and fifteen colours alternate, so neighbouring boxes are
        // not identical.
        objs.push_back({{"name", Named("Box", i)},
                        {"position", {x, 0, z}},
                        {"scale", {0.8, 0.8 + (i % 7) * 0.3, 0.8}},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"color", {(i % 5) / 4.0, (i % 3) / 2.0, 0.5, 1}}}}}});
    }
    json ui = json::array();
    for (int i = 0; i < widgets; ++i) {
        // A grid of 20 columns with a spacing of 60. The 200 widgets span -570 to 570 across and
        // -270 to 270 upwards, centred on the root.
        float x = static_cast<float>(i % 20) * 60 - 570, y = static_cast<float>(i / 20) * 60 - 270;
        // Odd widgets are labels, each with its own text, and even ones are sprites. As i is even
        // for a sprite, i % 10 gives just five names: Icon0, Icon2, Icon4, Icon6 and Icon8.
        json c = i % 2 ? json{{"type", "UILabel"},
                              {"text", Named("[FFCC00]Score[-] ", i)},
                              {"width", 60},
                              {"height", 20},
                              {"fontSize", 14}}
                       : json{{"type", "UISprite"},
                              {"spriteName", Named("Icon", i % 10)},
                              {"width", 50},
                              {"height", 50}};
        ui.push_back({{"name", Named("W", i)}, {"position", {x, y, 0}}, {"components", {c}}});
    }
    objs.push_back({{"name", "UI Root"}, {"components", {{{"type", "UIRoot"}}}}, {"children", ui}});
    return {{"objects", objs}};
}

// A walled yard in the sun with 8 capsule avatars, seen from a player's eyes, with the given look
// settings (null: a scene without any).
json Yard(const json& settings) {
    json objs = json::array();
    objs.push_back({{"name", "Main Camera"},
                    {"tag", "MainCamera"},
                    {"position", {0, 1.7, -12}},
                    {"euler", {8, 0, 0}},
                    {"components", {{{"type", "Camera"}}}}});
    objs.push_back({{"name", "Sun"}, {"euler", {50, -30, 0}}, {"components", {{{"type", "Light"}}}}});
    // Nothing lies under the ground to catch its shadow, so it is kept out of the shadow casters.
    objs.push_back({{"name", "Yard"},
                    {"scale", {8, 1, 8}},
                    {"components", {{{"type", "MeshRenderer"}, {"mesh", "plane"}, {"castShadows", false}}}}});
    for (int i = 0; i < 4; ++i) {
        // Even walls run along x and odd ones along z; the first two stand at -20 and the last two
        // at 20. Together they close a square of 40 by 40 around the camera, the crates and the
        // avatars.
        bool side = i % 2;
        float at = i < 2 ? -20.0f : 20.0f;
        objs.push_back({{"name", Named("Wall", i)},
                        {"position", side ? json{at, 2, 0} : json{0, 2, at}},
                        {"scale", side ? json{0.6, 4, 40} : json{40, 4, 0.6}},
                        {"components", {{{"type", "MeshRenderer"}, {"color", {0.6, 0.6, 0.55, 1}}}}}});
    }
    for (int i = 0; i < 12; ++i)
        objs.push_back({{"name", Named("Crate", i)},
                        {"position", {(i % 4) * 5 - 8, 0.5, (i / 4) * 6 - 2}},
                        {"components", {{{"type", "MeshRenderer"}, {"color", {0.6, 0.4, 0.2, 1}}}}}});
    // Two rows of four, at z = -4 and z = -1, ahead of the camera at z = -12. The green part rises
    // by 0.05 each, so no two avatars share a colour.
    for (int i = 0; i < 8; ++i)
        objs.push_back({{"name", Named("Avatar", i)},
                        {"position", {(i % 4) * 2.5 - 4, 1, (i / 4) * 3 - 4}},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"mesh", "capsule"}, {"color", {0.9, 0.5 + i * 0.05, 0.1, 1}}}}}});
    if (!settings.is_null()) {
        // A copy, because the settings are shared constants and the component needs a type added.
        json s = settings;
        s["type"] = "RenderSettings";
        objs.push_back({{"name", "Render Settings"}, {"components", {s}}});
    }
    return {{"objects", objs}};
}

// Loads the scene afresh on each call and draws one untimed frame before the loop, so first-use
// work does not land in the average. A missing window or a failed load is reported as a skipped
// benchmark.
void FrameOf(benchmark::State& state, const json& scene) {
    Rig& rig = TheRig();
    if (!rig.client) {
        state.SkipWithError("no window");
        return;
    }
    auto r = rig.device->scenes().LoadSceneFromJson("Bench", scene, "bench");
    if (!r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    rig.client->Frame();  // textures and text up front
    for (auto _ : state) {
        rig.client->Frame();
        glFinish();  // the software rasteriser's threads finish the frame here
    }
    // A plain counter: the value is shown as it stands after the loop, not divided by time or
    // iterations.
    state.counters["draw_calls"] = rig.client->render().stats.drawCalls;
}

void Frame(benchmark::State& state, int boxes, int widgets) {
    FrameOf(state, Scene(boxes, widgets));
}

void BM_FrameEmptyScene(benchmark::State& s) {
    Frame(s, 0, 0);
}
void BM_Frame2000Boxes(benchmark::State& s) {
    Frame(s, 2000, 0);
}
void BM_Frame200Widgets(benchmark::State& s) {
    Frame(s, 0, 200);
}
void BM_Frame2000Boxes200Widgets(benchmark::State& s) {
    Frame(s, 2000, 200);
}

// The defaults bring the sky and 1024-texel shadows; fog and smoothed edges are asked for.
const json kFogAndSky = {{"fog", true}, {"fogStart", 15}, {"fogEnd", 60}, {"shadows", false}};
// Differs from kFogAndSky only in leaving the shadows at their default. The three sets after it
// each add one setting to this one, so the gap between two results prices a single feature.
const json kShadows = {{"fog", true}, {"fogStart", 15}, {"fogEnd", 60}};
const json kShadows2048 = {{"fog", true}, {"fogStart", 15}, {"fogEnd", 60}, {"shadowResolution", 2048}};
const json kTwoSamples = {{"fog", true}, {"fogStart", 15}, {"fogEnd", 60}, {"antiAliasing", 2}};
const json kFourSamples = {{"fog", true}, {"fogStart", 15}, {"fogEnd", 60}, {"antiAliasing", 4}};

void BM_FrameYard(benchmark::State& s, const json* settings) {
    FrameOf(s, Yard(*settings));
}
// A default-built json is null, which makes Yard leave out the settings object altogether.
const json kNoSettings;

BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, plain, &kNoSettings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, sky_fog, &kFogAndSky)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, sky_fog_shadows, &kShadows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, sky_fog_shadows2048, &kShadows2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, sky_fog_shadows_2samples, &kTwoSamples)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameYard, sky_fog_shadows_4samples, &kFourSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Widgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Boxes200Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
