// Writes the team-battle scenes and avatar templates under the assets folder:
//   team_battle_assets [ASSETS_DIR]   (default: the source tree's assets)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/team_battle/TeamBattleAssets.h"

// Loads the yard scene, has Generate build every output in memory, then writes them one by one,
// returning 1 at the first failure and leaving files already written in place.
int main(int argc, char** argv) {
    std::filesystem::path assets = argc > 1 ? argv[1] : TOLVAR_SOURCE_DIR "/assets";
    std::ifstream in(assets / "scenes" / "FreeRun.json");
    if (!in) {
        std::cerr << "cannot read " << (assets / "scenes" / "FreeRun.json") << "\n";
        return 1;
    }
    // The false turns exceptions off, so malformed text yields a discarded value to test instead
    // of a throw.
    nlohmann::json yard = nlohmann::json::parse(in, nullptr, false);
    if (yard.is_discarded()) {
        std::cerr << "FreeRun.json is not JSON\n";
        return 1;
    }
    for (const auto& [file, json] : teambattle::Generate(yard)) {
        std::ofstream out(assets / file);
        out << teambattle::Text(json);
        // Also catches a failed open, such as a missing subfolder, which ofstream does not create.
        if (!out) {
            std::cerr << "cannot write " << (assets / file) << "\n";
            return 1;
        }
    }
    return 0;
}
