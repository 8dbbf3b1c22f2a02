#pragma once
// The single argument of a call by name: none, text, integer, float or bool.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tv {

enum class ArgKind { None, String, Int, Float, Bool };

using Value = std::variant<std::monostate, std::string, int, float, bool>;

inline ArgKind KindOf(const Value& v) { return static_cast<ArgKind>(v.index()); }
const char* ArgKindName(ArgKind k);

// Converts `v` to the kind a method takes. Integers widen to floats; nothing else converts.
std::optional<Value> ConvertArg(const Value& v, ArgKind to);
// Reads console text as an argument of the given kind; nullopt when the text does not fit.
std::optional<Value> ParseArg(std::string_view text, ArgKind kind);

}  // namespace tv
