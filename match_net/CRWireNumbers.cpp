/*
 * Writes and reads the numbers of the wire texts without going through the device's locale.
 * Writers append to the caller's string, and vectors and rotations are built from AppendFixed and
 * ReadFloat, component by component. Both directions have a short path for usual values and a
 * general routine for the rest, and the two must agree on the result. Readers touch their output
 * argument only on success.
 */
#include "match_net/CRWireNumbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/Text.h"

namespace crwire {

void AppendInt(std::string& out, int32_t v) {
    // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no test.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Texts go out five times a second, so the usual value skips the general formatter: a float times
// at most 10^5 is exact in a double, and rounding that half to even gives to_chars' own digits.
void AppendFixed(std::string& out, float v, int decimals) {
    constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5};
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    double scaled = std::fabs(static_cast<double>(v)) * kPow10[decimals];
    // Written as a negation so that NaN, for which every comparison is false, also takes the
    // general route. Below 9e15 the scaled value stays under 2^53, where a double still holds each
    // whole number exactly.
    if (!(scaled < 9e15)) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) {
            out += '0';
            return;
        }
        out.append(buf, r.ptr);
        return;
    }
    auto n = static_cast<uint64_t>(std::nearbyint(scaled));
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    // Digits are laid down from the right: -12.5 with two decimals is n = 1250, giving "50", then
    // ".", then "12", then "-", which reads "-12.50".
    for (int i = 0; i < decimals; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
    if (decimals) *--p = '.';
    // Runs at least once, so 0.05 keeps the zero before its point.
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    // The sign comes from v, not from the rounded digits: -0.001 with two decimals is written
    // "-0.00".
    if (std::signbit(v)) *--p = '-';
    out.append(p, end);
}

namespace {
template <size_t N>
void AppendComponents(std::string& out, const std::array<float, N>& c, int decimals) {
    out += '(';
    for (size_t i = 0; i < N; ++i) {
        if (i) out += ", ";
        AppendFixed(out, c[i], decimals);
    }
    out += ')';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Exactly N finite components between the parentheses.
template <size_t N>
bool ReadComponents(std::string_view s, std::array<float, N>& out) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    for (size_t i = 0; i < N; ++i) {
        size_t comma = s.find(',');
        bool last = i + 1 == N;
        // A comma must be missing exactly at the last component. For N = 3, "(1, 2)" fails at the
        // second and "(1, 2, 3, 4)" at the third.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ReadFloat(TrimBlanks(s.substr(0, comma)), out[i])) return false;
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}
}  // namespace

void AppendVector(std::string& out, const tv::Vector3& v) {
    AppendComponents<3>(out, {v.x, v.y, v.z}, 2);
}
void AppendRotation(std::string& out, const tv::Quaternion& q) {
    AppendComponents<4>(out, {q.x, q.y, q.z, q.w}, 5);
}

bool ReadInt(std::string_view s, int32_t& v) {
    auto r = tv::ParseInt32(s);
    if (!r) return false;
    v = *r;
    return true;
}

namespace {
// The usual component ("-12.50", "0.70711") has at most 7 digits: then the digits and the power of
// ten are exact floats and one division rounds correctly, so the general reader is needed only for
// the rest.
std::optional<float> ReadShortDecimal(std::string_view s) {
    constexpr float kPow10[] = {1, 10, 100, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && decimals < 0 && count > 0) {
            decimals = 0;
            continue;
        }
        // An eighth digit, an exponent or a second point is not an error yet: nullopt hands the
        // text to the general reader. Seven digits are at most 9999999, below 2^24, so the float
        // conversion is exact.
        if (c < '0' || c > '9' || count == 7) return std::nullopt;
        digits = digits * 10 + static_cast<uint32_t>(c - '0');
        ++count;
        if (decimals >= 0) ++decimals;
    }
    if (count == 0 || decimals == 0) return std::nullopt;
    // "-12.50" arrives here as digits = 1250 and decimals = 2, so 1250 / 100 gives 12.5 before the
    // sign is put back.
    float v = static_cast<float>(digits) / kPow10[decimals < 0 ? 0 : decimals];
    return negative ? -v : v;
}
}  // namespace

bool ReadFloat(std::string_view s, float& v) {
    auto r = ReadShortDecimal(s);
    if (!r) r = tv::ParseFloat(s);
    if (!r) return false;
    v = *r;
    return true;
}

bool ReadVector(std::string_view s, tv::Vector3& v) {
    std::array<float, 3> c;
    if (!ReadComponents(s, c)) return false;
    v = {c[0], c[1], c[2]};
    return true;
}

bool ReadRotation(std::string_view s, tv::Quaternion& q) {
    std::array<float, 4> c;
    if (!ReadComponents(s, c)) return false;
    q = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace crwire
