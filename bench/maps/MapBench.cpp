// The prison maps: loading each one from its file against a small scene's load, and the windowed
// frame of each from its hall with 8 avatars in view, standing and walking, against an empty
// scene's frame, in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "frontend/Register.h"
#include "match/Register.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Client.h"
#include "platform/render/Gpu.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace {

void Register() {
    static const bool done = [] {
        RegisterPrisonSceneComponents();
        return true;
    }();
    (void)done;
}

void Load(benchmark::State& state, const char* scene) {
    Register();
    tv::Device dev{tv::DeviceOptions{}};
    for (auto _ : state) {
        auto r = dev.scenes().LoadSceneNow(scene);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
    }
}

void BM_LoadSmallScene(benchmark::State& s) {
    Load(s, "CRTest");
}
void BM_LoadMap(benchmark::State& s, const char* scene) {
    Load(s, scene);
}
BENCHMARK(BM_LoadSmallScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, CRScene1_1, "CRScene1_1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, CRScene2_1, "CRScene2_1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, CRScene3_1, "CRScene3_1")->Unit(benchmark::kMillisecond);

struct Rig {
    std::unique_ptr<tv::Device> device;
    std::unique_ptr<tv::WindowedClient> client;
};

Rig& TheRig() {
    static Rig rig = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Register();
        Rig r;
        r.device = std::make_unique<tv::Device>(tv::DeviceOptions{});
        tv::ClientOptions o;
        o.window.width = 1280;
        o.window.height = 720;
        o.paced = false;
        o.audio = false;
        auto c = tv::WindowedClient::Open(*r.device, o);
        if (c) r.client = std::move(*c);
        return r;
    }();
    return rig;
}

// `walker`, when given, steps a little down the hall and back before each frame, so the view and
// the sun's shadow map change every frame as they do in play.
void Measure(benchmark::State& state, Rig& rig, tv::Transform* walker = nullptr) {
    rig.client->Frame();  // textures, text and shadows up front
    const tv::Vector3 from = walker ? walker->position() : tv::Vector3::Zero();
    int step = 0, redrawn = 0, frames = 0;
    for (auto _ : state) {
        if (walker) {
            // 3 m/s at 60 frames a second, 4 m out and back.
            int t = step++ % 160;
            float ahead = 0.05f * static_cast<float>(t < 80 ? t : 160 - t);
            walker->SetPosition(from + tv::Vector3{0, 0, ahead});
        }
        rig.client->Frame();
        glFinish();  // the software rasteriser's threads finish the frame here
        redrawn += rig.client->render().stats.shadowRedrawn ? 1 : 0;
        ++frames;
    }
    if (walker) walker->SetPosition(from);
    state.counters["draw_calls"] = rig.client->render().stats.drawCalls;
    state.counters["shadow_redraws"] = frames ? static_cast<double>(redrawn) / frames : 0;
}

void BM_FrameEmptyScene(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!rig.client) return state.SkipWithError("no window");
    nlohmann::json scene = {{"objects",
                             {{{"name", "Main Camera"},
                               {"tag", "MainCamera"},
                               {"components", {{{"type", "Camera"}}}}}}}};
    auto r = rig.device->scenes().LoadSceneFromJson("Empty", scene, "empty");
    if (!r) return state.SkipWithError(r.error().c_str());
    Measure(state, rig);
}

void HallFrame(benchmark::State& state, const char* map, bool walking) {
    Rig& rig = TheRig();
    if (!rig.client) return state.SkipWithError("no window");
    auto r = rig.device->scenes().LoadSceneNow(map);
    if (!r) return state.SkipWithError(r.error().c_str());
    rig.client->Frame();
    tv::Find("Panel(Lobby)")->SetActive(false);
    tv::GameObject* hall = tv::Find("SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition2");
    tv::GameObject* me = tv::Find("ExampleCharacter");
    const tv::Vector3 at = hall->transform()->position();
    me->transform()->SetPosition(at);
    me->transform()->SetEulerAngles({0, 0, 0});
    // Eight avatars spread down the hall, in view.
    for (int i = 0; i < 8; ++i) {
        tv::TemplateRef t = tv::LoadResource(i % 4 == 0 ? "CopAvatar" : "RobberAvatar");
        const tv::Vector3 p{at.x - 4.5f + 3.0f * static_cast<float>(i % 4), at.y, at.z + 6.0f + 5.0f * static_cast<float>(i / 4)};
        if (t) tv::Instantiate(t, p, tv::Quaternion::Identity());
    }
    Measure(state, rig, walking ? me->transform() : nullptr);
}

void BM_MapFrameFromTheHall(benchmark::State& state, const char* map) {
    HallFrame(state, map, false);
}
void BM_MapFrameWalkingDownTheHall(benchmark::State& state, const char* map) {
    HallFrame(state, map, true);
}

// Wall time decides the iteration count: the frame's work is mostly on the rasteriser's threads.
BENCHMARK(BM_FrameEmptyScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameFromTheHall, CRScene1_1, "CRScene1_1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameFromTheHall, CRScene2_1, "CRScene2_1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameFromTheHall, CRScene3_1, "CRScene3_1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameWalkingDownTheHall, CRScene1_1, "CRScene1_1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameWalkingDownTheHall, CRScene2_1, "CRScene2_1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrameWalkingDownTheHall, CRScene3_1, "CRScene3_1")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window and the device go before the program's own statics do.
    TheRig().client.reset();
    TheRig().device.reset();
    return 0;
}
