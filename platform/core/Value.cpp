/*
 * Converts and parses the single argument of a call by name, answering nullopt where the value
 * cannot become the wanted kind.
 */
#include "platform/core/Value.h"

#include "platform/core/Text.h"

namespace tv {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::String: return "text";
        case ArgKind::Int: return "integer";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
    }
    return "none";
}

std::optional<Value> ConvertArg(const Value& v, ArgKind to) {
    // KindOf casts the variant index, so ArgKind and Value must list their alternatives in the
    // same order.
    ArgKind from = KindOf(v);
    if (from == to) return v;
    // A method without a parameter accepts any value and drops it.
    if (to == ArgKind::None) return Value{};
    // Int 3 becomes 3.0f; beyond 2^24 a float may round, so 16777217 becomes 16777216.
    if (from == ArgKind::Int && to == ArgKind::Float) return Value{static_cast<float>(std::get<int>(v))};
    return std::nullopt;
}

std::optional<Value> ParseArg(std::string_view text, ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return Value{};
        case ArgKind::String: return Value{std::string(text)};
        case ArgKind::Int:
            if (auto i = ParseInt32(text)) return Value{*i};
            return std::nullopt;
        case ArgKind::Float:
            if (auto f = ParseFloat(text)) return Value{*f};
            return std::nullopt;
        case ArgKind::Bool:
            if (auto b = ParseBool(text)) return Value{*b};
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tv
