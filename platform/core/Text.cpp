/*
 * Converts between text and numbers with from_chars and to_chars, and cuts strings apart. The
 * parsers accept a text only as a whole and answer nullopt otherwise. Split and Trim return views
 * into the caller's characters, so that text must outlive the results.
 */
#include "platform/core/Text.h"

#include <charconv>
#include <cmath>

namespace tv {

namespace {
template <class T>
std::optional<T> ParseWhole(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') {
        ++b;  // from_chars takes no plus sign
        if (b == e || *b == '-') return std::nullopt;  // one sign at most
    }
    T v{};
    auto r = std::from_chars(b, e, v);
    // Both tests are needed: as an int32, "2147483648" fails by its error code, while "12a" reads
    // 12 and fails by stopping before the end.
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}
}  // namespace

std::optional<int32_t> ParseInt32(std::string_view s) { return ParseWhole<int32_t>(s); }
std::optional<int64_t> ParseInt64(std::string_view s) { return ParseWhole<int64_t>(s); }

std::optional<float> ParseFloat(std::string_view s) {
    auto v = ParseWhole<float>(s);
    // from_chars also reads "inf" and "nan", which are refused here.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}
std::optional<double> ParseDouble(std::string_view s) {
    auto v = ParseWhole<double>(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<bool> ParseBool(std::string_view s) {
    // Setting bit 0x20 lowers an ASCII letter, as T (0x54) becomes t (0x74), so w must be given in
    // lower case.
    auto eq = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if ((s[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (eq("true") || s == "1") return true;
    if (eq("false") || s == "0") return false;
    return std::nullopt;
}

std::string FormatFloat(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string FormatDouble(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string FormatFixed(double v, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit; a longer result gives "0".
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

// Empty pieces are kept: "a,,b" split at the comma gives "a", "" and "b", and an empty text gives
// one empty piece.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view x) {
    // The size test comes first because the unsigned subtraction would otherwise wrap and substr
    // would throw.
    return s.size() >= x.size() && s.substr(s.size() - x.size()) == x;
}

}  // namespace tv
