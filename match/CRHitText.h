#pragma once
// The text of a routed hit, "attackerId@damage": two decimal integers and one "@", nothing else.
// Peers send it, so anything else is refused whole.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Text.h"

struct CRHitText {
    int64_t attacker = 0;
    int32_t damage = 0;

    static std::optional<CRHitText> Parse(std::string_view text) {
        auto parts = tv::Split(text, '@');
        if (parts.size() != 2) return std::nullopt;
        auto attacker = tv::ParseInt64(parts[0]);
        auto damage = tv::ParseInt32(parts[1]);
        if (!attacker || !damage) return std::nullopt;
        return CRHitText{*attacker, *damage};
    }
};
