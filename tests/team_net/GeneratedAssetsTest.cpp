// The committed team-battle scenes and avatar templates are what the generator makes of the
// current single-player yard; run build/bin/team_battle_assets after changing either.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tools/team_battle/TeamBattleAssets.h"

namespace {

nlohmann::json Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A missing or malformed file gives a discarded value instead of an exception, because
    // exceptions are switched off here, so the caller reports a failed check with the file's name.
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(TeamBattleAssets, CommittedFilesMatchTheGenerator) {
    const std::filesystem::path assets = std::filesystem::path(TOLVAR_SOURCE_DIR) / "assets";
    nlohmann::json yard = Read(assets / "scenes" / "FreeRun.json");
    ASSERT_FALSE(yard.is_discarded());
    std::set<std::string> scenes;
    for (const auto& [file, json] : teambattle::Generate(yard)) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Read(assets / file), json) << "stale: regenerate with team_battle_assets";
        // The 12 characters taken off are the 7 of "scenes/" and the 5 of ".json":
        // "scenes/FreeRun3_1.json" has 22 characters, so 10 are kept from position 7, giving
        // "FreeRun3_1", the form in which the index lists it.
        if (file.rfind("scenes/", 0) == 0) scenes.insert(file.substr(7, file.size() - 12));
    }
    EXPECT_EQ(scenes.size(), 16u);
    nlohmann::json index = Read(assets / "scenes" / "index.json");
    for (const auto& s : scenes) {
        bool listed = false;
        for (const auto& name : index["scenes"]) listed |= name == s;
        EXPECT_TRUE(listed) << s << " is not in the build index";
    }
}

}  // namespace
