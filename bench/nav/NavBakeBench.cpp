// A prison map's first mesh of a round, as its bots ask for it: every tile built (the baseline)
// against the map's baked file read and its tiles assembled. One core: run under `taskset -c 0`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bots/BotMatch.h"
#include "bots/NavGround.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

namespace {

std::string Map() {
    const char* m = std::getenv("TOLVAR_BENCH_MAP");
    return m && *m ? m : "CRScene1_1";
}

void RoundStartMesh(benchmark::State& state, bool baked) {
    tvbots::RegisterBotComponents();
    tv::Device device;
    if (auto r = device.scenes().LoadSceneNow(Map()); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    device.Step();
    const tv::nav::NavGeometry ground = tvbots::NavGround();
    const auto file = device.scenes().assetsDir() / "nav" / (Map() + ".navtiles");
    for (auto _ : state) {
        tv::nav::NavMeshCache::Clear();
        if (baked && !tv::nav::NavMeshCache::LoadTiles(file)) {
            state.SkipWithError("no baked tiles for the map");
            return;
        }
        benchmark::DoNotOptimize(tv::nav::NavMeshCache::GetOrBuild("bench", ground));
    }
    tv::nav::NavMeshCache::Clear();
}

void BM_RoundStartMeshBuilt(benchmark::State& state) { RoundStartMesh(state, false); }
void BM_RoundStartMeshBaked(benchmark::State& state) { RoundStartMesh(state, true); }
BENCHMARK(BM_RoundStartMeshBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundStartMeshBaked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
