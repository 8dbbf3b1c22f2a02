#pragma once
// The team battles' scenes, made from the single-player yard: "FreeRun3".."FreeRun10" for the local
// network and "FreeRun3_1".."FreeRun10_1" online, each with team spawn points, the session manager,
// the lobby panel and its own light; and the cop and robber avatars of remote soldiers.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace teambattle {

// Files relative to the assets folder, with their content.
std::vector<std::pair<std::string, nlohmann::json>> Generate(const nlohmann::json& freeRun);
// How the files are written: two-space indentation and a final newline.
std::string Text(const nlohmann::json& j);

}  // namespace teambattle
