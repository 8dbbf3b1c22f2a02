#include "frontend/UIChatWrap.h"

#include <cstdint>

namespace chatwrap {
namespace {
// Bytes of the sequence at i and its 16-bit units; a malformed byte stands alone as one unit.
void Next(const std::string& s, size_t i, size_t& bytes, int& units) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    bytes = ok ? n : 1;
    units = ok && n == 4 ? 2 : 1;
}
}  // namespace

std::vector<std::string> Chunks(const std::string& utf8, int units) {
    std::vector<std::string> out;
    if (units < 2) units = 2;  // room for a pair
    size_t start = 0, i = 0;
    int used = 0;
    while (i < utf8.size()) {
        size_t bytes = 0;
        int u = 0;
        Next(utf8, i, bytes, u);
        if (used + u > units) {
            out.push_back(utf8.substr(start, i - start));
            start = i;
            used = 0;
        }
        used += u;
        i += bytes;
    }
    if (i > start) out.push_back(utf8.substr(start));
    return out;
}

int Utf16Length(const std::string& utf8) {
    int total = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes = 0;
        int u = 0;
        Next(utf8, i, bytes, u);
        total += u;
        i += bytes;
    }
    return total;
}
}  // namespace chatwrap
