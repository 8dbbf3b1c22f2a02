// Whole cops-and-robbers matches of bot devices in one process, headless and in lockstep over the
// in-process relay: one line per device, then a summary. The same seed gives the same transcript.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <utility>
#include <iostream>
#include <map>

#include "bots/BotMatch.h"
#include "platform/nav/NavMesh.h"

namespace {

// Whole matches on each prison map, of several sizes so that the doors open in many orders, then the
// tiles they built saved where the game looks for them. Re-run whenever a map's walls change.
int BakeNav(const std::filesystem::path& folder) {
    // The error_code overloads report through ec instead of throwing; a folder that already exists
    // is no error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const char* map : {"CRScene1_1", "CRScene2_1", "CRScene3_1"}) {
        // Cleared once per map, not per match: the three matches below add to the same tiles,
        // while those of the previous map stay out of this map's file.
        tv::nav::NavMeshCache::Clear();
        // Read after the clear, so the difference printed at the end counts this map's builds
        // alone.
        const int before = tv::nav::NavMeshCache::tileBuilds();
        // Seeds apart from the ones the tests and the measurements use, so those show what a new match gains.
        for (auto [seed, devices] : {std::pair{101u, 3}, std::pair{102u, 5}, std::pair{103u, 8}}) {
            tvbots::SimOptions o;
            o.map = map;
            o.devices = devices;
            o.seed = seed;
            // The transcript is dropped here, so no trace lines are asked for.
            o.traceEveryFrames = 0;
            // Only the side effect counts: playing the match fills the tile cache, and the report
            // is thrown away. A failed match ends the bake with status 1, and the files of the
            // maps before it stay written.
            if (auto r = tvbots::RunMatch(o); !r) {
                std::cerr << "tolvar-sim: " << map << ": " << r.error() << "\n";
                return 1;
            }
        }
        const std::filesystem::path file = folder / (std::string(map) + ".navtiles");
        auto saved = tv::nav::NavMeshCache::SaveTiles(file);
        if (!saved) {
            std::cerr << "tolvar-sim: " << saved.error() << "\n";
            return 1;
        }
        std::cout << map << ": " << saved.value() << " tiles (" << tv::nav::NavMeshCache::tileBuilds() - before
                  << " built), " << std::filesystem::file_size(file, ec) << " bytes\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tolvar match simulator"};
    tvbots::SimOptions o;
    std::string skill = "normal";
    bool transcript = false;
    int seeds = 1;
    app.add_option("--map", o.map, "Scene of the match")->capture_default_str();
    app.add_option("--devices", o.devices, "Bot devices in the room")->check(CLI::Range(1, 8))->capture_default_str();
    app.add_option("--minutes", o.minutes, "Length of the round (the room allows 15 to 60)")
        ->check(CLI::Range(1, 60))
        ->capture_default_str();
    app.add_option("--seed", o.seed, "Seed of the devices and the relay")->capture_default_str();
    app.add_option("--loss", o.loss, "Share of unreliable packets lost")->check(CLI::Range(0.0, 0.95));
    app.add_option("--latency-ms", o.latencyMs, "One-way latency")->check(CLI::Range(0, 2000));
    app.add_option("--jitter-ms", o.jitterMs, "Extra delay up to this much")->check(CLI::Range(0, 2000));
    app.add_option("--skill", skill, "easy, normal or hard")->check(CLI::IsMember({"easy", "normal", "hard"}));
    // Both bounds are written as int64_t so that the Range template deduces one type, the same as
    // the option's.
    app.add_option("--max-frames", o.maxFrames, "Stop after this many frames (0: the round and a minute)")
        ->check(CLI::Range(int64_t{0}, int64_t{100'000'000}));
    app.add_option("--seeds", seeds, "Run this many seeds from --seed on and print the wins by side")
        ->check(CLI::Range(1, 1000));
    app.add_option("--trace-frames", o.traceEveryFrames, "A line per device this often in the transcript (0: none)")
        ->check(CLI::Range(0, 1'000'000));
    app.add_flag("--transcript", transcript, "Print the whole transcript, not only the device lines");
    std::string bake;
    bool built = false;
    app.add_option("--bake-nav", bake, "Bake the prison maps' navigation tiles into this folder and quit");
    app.add_flag("--no-baked-nav", built, "Build every navigation tile, as without baked files");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too, with code 0; real mistakes in the command line
        // all become status 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Baking comes before SetBakedFolder, so this run does not point the cache at the files it is
    // about to replace. The match options, --seed among them, have no effect on it.
    if (!bake.empty()) return BakeNav(bake);
    if (!built) tv::nav::NavMeshCache::SetBakedFolder(std::filesystem::path(TOLVAR_SOURCE_DIR) / "assets" / "nav");
    // IsMember has already refused other words, so the last branch stands for "normal".
    o.skill = skill == "easy" ? CRBotSkill::Easy : skill == "hard" ? CRBotSkill::Hard : CRBotSkill::Normal;

    std::map<std::string, int> wins;
    int disagreements = 0;
    // Kept apart because the loop overwrites o.seed: --seed 7 --seeds 3 plays seeds 7, 8 and 9.
    const uint64_t first = o.seed;
    for (int s = 0; s < seeds; ++s) {
        o.seed = first + static_cast<uint64_t>(s);
        auto report = tvbots::RunMatch(o);
        // One failed match ends the whole series with status 1, without the closing line of
        // totals.
        if (!report) {
            std::cerr << "tolvar-sim: " << report.error() << "\n";
            return 1;
        }
        if (transcript) {
            for (const std::string& line : report->transcript) std::cout << line << "\n";
        } else {
            for (const tvbots::SimDevice& d : report->devices) std::cout << d.Line() << "\n";
        }
        std::cout << report->Summary() << " seed=" << o.seed << "\n";
        // operator[] starts a missing key at zero, so the first win of a side needs no special
        // case, and a side without wins prints as 0 below.
        ++wins[report->result];
        if (!report->agree) ++disagreements;
    }
    if (seeds > 1)
        std::cout << "sims: seeds=" << seeds << " robbers=" << wins["robbers"] << " cops=" << wins["cops"]
                  << " none=" << wins["none"] << " disagree=" << disagreements << "\n";
    // Status 3 keeps a match whose report does not agree apart from a failed run (1) and a bad
    // command line (2). It holds for a single seed as well as for a series.
    return disagreements == 0 ? 0 : 3;
}
