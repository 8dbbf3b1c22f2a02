// Frame time of the windowed client under whatever GL the machine has (Mesa's llvmpipe in CI):
// 2 000 boxes and 200 widgets, against the frame of an empty scene measured in the same run.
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

struct Rig {
    std::unique_ptr<tv::Device> device;
    std::unique_ptr<tv::WindowedClient> client;
};

Rig& TheRig() {
    static Rig rig = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterRenderComponents();
        tv::RegisterUiComponents();
        Rig r;
        r.device = std::make_unique<tv::Device>(tv::DeviceOptions{});
        tv::ClientOptions o;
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

json Scene(int boxes, int widgets) {
    json objs = json::array();
    objs.push_back({{"name", "Main Camera"},
                    {"tag", "MainCamera"},
                    {"position", {0, 10, -40}},
                    {"euler", {15, 0, 0}},
                    {"components", {{{"type", "Camera"}}}}});
    objs.push_back({{"name", "Sun"}, {"euler", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
    for (int i = 0; i < boxes; ++i) {
        float x = static_cast<float>(i % 50) - 25, z = static_cast<float>(i / 50);
        objs.push_back({{"name", Named("Box", i)},
                        {"position", {x, 0, z}},
                        {"scale", {0.8, 0.8 + (i % 7) * 0.3, 0.8}},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"color", {(i % 5) / 4.0, (i % 3) / 2.0, 0.5, 1}}}}}});
    }
    json ui = json::array();
    for (int i = 0; i < widgets; ++i) {
        float x = static_cast<float>(i % 20) * 60 - 570, y = static_cast<float>(i / 20) * 60 - 270;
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

void Frame(benchmark::State& state, int boxes, int widgets) {
    Rig& rig = TheRig();
    if (!rig.client) {
        state.SkipWithError("no window");
        return;
    }
    auto r = rig.device->scenes().LoadSceneFromJson("Bench", Scene(boxes, widgets), "bench");
    if (!r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    rig.client->Frame();  // textures and text up front
    for (auto _ : state) {
        rig.client->Frame();
        glFinish();  // the software rasteriser's threads finish the frame here
    }
    state.counters["draw_calls"] = rig.client->render().stats.drawCalls;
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

BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Boxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame200Widgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Boxes200Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
