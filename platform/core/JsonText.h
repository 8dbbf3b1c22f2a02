#pragma once
// JSON read from files (scenes, templates, configs): a syntax error says where, by line and column.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace tv {

inline Result<nlohmann::json> ParseJsonText(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the tag.
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        return Fail(what);
    }
}

}  // namespace tv
