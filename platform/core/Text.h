#pragma once
// Locale-independent number texts: "." is always the decimal point.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Whole text must be a decimal integer (optional sign) that fits the type.
std::optional<int32_t> ParseInt32(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
// Whole text must be a finite decimal number.
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
std::optional<bool> ParseBool(std::string_view s);  // true/false in any case, 1/0

// Shortest text that reads back to the same float ("1", "0.5", "-2.25").
std::string FormatFloat(float v);
std::string FormatDouble(double v);
// Exactly `decimals` digits after the point.
std::string FormatFixed(double v, int decimals);

std::vector<std::string_view> Split(std::string_view s, char sep);
std::string_view Trim(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);

}  // namespace tv
