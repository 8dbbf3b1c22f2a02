// Per-frame cost of components with a per-frame hook, against a plain loop of virtual calls over the
// same number of objects; and loading a scene of 2 000 objects from JSON.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace {

// Times a device step over 0, 1000 or 10000 objects carrying a one-line component, and a bare loop
// doing the same addition, so the gap between them is what the engine adds per object. The scene
// load builds its JSON text once, outside the timing, then parses and loads it in each iteration.
// Both loops report iterations times objects as items, so their rates compare directly.
class Spinner : public tv::Component {
    TV_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};
TV_DEFINE_COMPONENT(Spinner)
void Spinner::Describe(tv::TypeBuilder<Spinner>& t) { t.Field("angle", &Spinner::angle); }

struct PlainBase {
    // The objects are deleted through a pointer to this base, so the destructor has to be virtual.
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

void BM_FrameWithComponents(benchmark::State& state) {
    tv::RegisterComponent<Spinner>();
    tv::Device dev;
    for (int64_t i = 0; i < state.range(0); ++i) dev.world().CreateObject("S")->AddComponent<Spinner>();
    // One untimed step takes the first frame of the new objects out of the figure.
    dev.Step();
    for (auto _ : state) dev.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Arg(0) gives the cost of stepping a device with no objects, to be taken off the other two.
BENCHMARK(BM_FrameWithComponents)->Arg(0)->Arg(1000)->Arg(10000);

void BM_BaselineVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int64_t i = 0; i < state.range(0); ++i) objs.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& o : objs) o->Update();
        // Makes the compiler treat the sums as read, so it cannot drop or merge the additions.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineVirtualLoop)->Arg(1000)->Arg(10000);

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
    tv::RegisterComponent<Spinner>();
    tv::RegisterComponent<tv::Camera>();
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) {
        nlohmann::json kids = nlohmann::json::array();
        // 200 roots with 9 children each make 200 + 1800 = 2000 objects.
        for (int k = 0; k < 9; ++k)
            kids.push_back({{"name", "Child" + std::to_string(k)}, {"position", {k, 0, i}},
                            {"components", {{{"type", "Spinner"}, {"angle", k}}}}});
        objects.push_back({{"name", "Root" + std::to_string(i)}, {"tag", "Door"}, {"children", kids}});
    }
    std::string text = nlohmann::json{{"objects", objects}}.dump();
    tv::Device dev;
    for (auto _ : state) {
        auto scene = nlohmann::json::parse(text);
        auto r = dev.scenes().LoadSceneFromJson("Big", scene, "bench");
        if (!r) state.SkipWithError(r.error().c_str());
    }
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
