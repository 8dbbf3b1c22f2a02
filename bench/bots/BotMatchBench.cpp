// Whole matches of bot devices. The figures are wall time per device and frame, and the speed-up
// over real time; the baseline is the same room of devices without autopilots, in the same run.
// One core: run under `taskset -c 0`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bots/BotMatch.h"
#include "platform/nav/NavMesh.h"

namespace {

std::string Map() {
    const char* m = std::getenv("TOLVAR_BENCH_MAP");
    return m && *m ? m : "CRScene1_1";
}

void RunRoom(benchmark::State& state, bool pilots, int64_t frames) {
    // As in the game: the maps' navigation tiles come baked.
    tv::nav::NavMeshCache::SetBakedFolder(std::filesystem::path(TOLVAR_SOURCE_DIR) / "assets" / "nav");
    tvbots::SimOptions o;
    o.map = Map();
    o.devices = static_cast<int>(state.range(0));
    o.maxFrames = frames;
    o.pilots = pilots;
    o.traceEveryFrames = 0;
    double deviceFrames = 0, gameSeconds = 0, wall = 0;
    for (auto _ : state) {
        auto r = tvbots::RunMatch(o);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        state.SetIterationTime(r->wallSeconds);
        deviceFrames += static_cast<double>(r->frames) * o.devices;
        gameSeconds += static_cast<double>(r->frames) / 60.0;
        wall += r->wallSeconds;
        ++o.seed;
    }
    state.counters["ms_per_device_frame"] = deviceFrames > 0 ? wall * 1000 / deviceFrames : 0;
    state.counters["speedup"] = wall > 0 ? gameSeconds / wall : 0;
}

// The room standing still: the game's logic, physics, records and match-state text.
void BM_IdleRoom(benchmark::State& state) {
    RunRoom(state, false, 1800);
}
// The same room played by autopilots.
void BM_BotRoom(benchmark::State& state) {
    RunRoom(state, true, 1800);
}
// A whole 15-minute round of four devices (or less, when the robbers get out).
void BM_FifteenMinuteMatch(benchmark::State& state) {
    RunRoom(state, true, 0);
}

BENCHMARK(BM_IdleRoom)->Arg(4)->Arg(8)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotRoom)->Arg(4)->Arg(8)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FifteenMinuteMatch)->Arg(4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
