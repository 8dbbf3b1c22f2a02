#pragma once
// A JSON object of text values read into a map of texts ({"Tolv1": "v1.0.2"}). All or nothing: any
// other shape (nesting, numbers, a list, trailing text) is unreadable. It never throws and never
// builds nested values, so hostile input costs no more than its length.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace tv::web {

using TextMap = std::map<std::string, std::string>;

Result<TextMap> ParseTextMap(std::string_view json);
// As above; an unreadable text writes its reason to the error log and gives none.
std::optional<TextMap> ReadTextMap(std::string_view json);

}  // namespace tv::web
