#pragma once
// The team battles' scenes, made from the single-player yard: "FreeRun3".."FreeRun10" for the local
// network and "FreeRun3_1".."FreeRun10_1" online, each with team spawn points, the session manager,
// the lobby panel and its own light; and the cop and robber avatars of remote soldiers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace teambattle {

// A template by name (assets/templates/NAME.json), or a discarded value when there is none.
using TemplateSource = std::function<nlohmann::json(const std::string& name)>;

// Files relative to the assets folder, with their content.
std::vector<std::pair<std::string, nlohmann::json>> Generate(const nlohmann::json& freeRun,
                                                            const TemplateSource& templates);
// The templates of an assets folder.
TemplateSource TemplatesIn(const std::string& assetsDir);
// How the files are written: two-space indentation and a final newline.
std::string Text(const nlohmann::json& j);

}  // namespace teambattle
