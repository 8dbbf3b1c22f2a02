/*
 * Splits label text into coloured runs and handles UTF-8 by code point. ParseMarkup and
 * StripMarkup both run on WalkMarkup, which keeps a stack of colours and hands out the literal
 * pieces between tags, so the two agree on what counts as a tag. The code point helpers and
 * MeasureText step with CodePointLength, so counts, offsets and widths split malformed bytes the
 * same way. MeasureText uses the glyph measure installed on its thread, and SetGlyphAdvance raises
 * a version number whenever it is called.
 */
#include "platform/ui/Markup.h"

#include <cmath>

#include <fmt/format.h>

namespace tv {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Judges by the lead byte alone. A stray continuation byte or an invalid lead gives 1, so a walk
// always moves forward.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Length of the code point at `i`, 1 for a malformed sequence.
size_t CodePointLength(std::string_view s, size_t i) {
    size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// The caller must guarantee `n` bytes at `i`; nothing is checked here. E2 82 AC gives 0x2000 |
// 0x80 | 0x2C = 0x20AC, and a malformed single byte yields its own value.
char32_t Decode(std::string_view s, size_t i, size_t n) {
    auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default:
            return b(0);
    }
}

// Per thread: a measure installed on one thread is not seen by the others, which keep the
// half-size fallback.
thread_local GlyphAdvance tAdvance;
thread_local uint64_t tAdvanceVersion = 0;

// Walks the markup: `text` gets literal pieces with the colour in force; tags only change it.
template <class F>
void WalkMarkup(std::string_view text, Color base, F&& emit) {
    std::vector<Color> stack{base};
    size_t i = 0, literalStart = 0;
    auto flush = [&](size_t end) {
        if (end > literalStart) emit(text.substr(literalStart, end - literalStart), stack.back());
    };
    while (i < text.size()) {
        if (text[i] == '[') {
            Color c;
            if (text.compare(i, 3, "[-]") == 0) {
                // The pending piece goes out before the stack changes, so it keeps the colour it
                // was written in.
                flush(i);
                // The base colour stays at the bottom: an unmatched [-] vanishes from the text but
                // changes nothing.
                if (stack.size() > 1) stack.pop_back();
                i += 3;
                literalStart = i;
                continue;
            }
            if (i + 8 <= text.size() && ParseColorTag(text.substr(i, 8), c)) {
                flush(i);
                // The tag has no alpha digits, so tagged text fades together with the base colour.
                c.a = base.a;
                stack.push_back(c);
                i += 8;
                literalStart = i;
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
}

}  // namespace

bool ParseColorTag(std::string_view tag, Color& out) {
    if (tag.size() != 8 || tag[0] != '[' || tag[7] != ']') return false;
    int v[6];
    for (int k = 0; k < 6; ++k)
        if ((v[k] = HexValue(tag[static_cast<size_t>(k) + 1])) < 0) return false;
    // Two hex digits make a channel: 80 is 8 * 16 + 0 = 128, or about 0.502. `out` is written only
    // on success.
    out = Color((v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f, 1);
    return true;
}

std::string ColorTag(Color c) {
    auto byte = [](float f) { return static_cast<int>(std::lround(Clamp01(f) * 255)); };
    return fmt::format("[{:02X}{:02X}{:02X}]", byte(c.r), byte(c.g), byte(c.b));
}

std::vector<TextRun> ParseMarkup(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    WalkMarkup(text, base, [&](std::string_view piece, Color c) {
        // Tags can leave the colour unchanged, as in "a[-]b"; merging then gives one run "ab".
        if (!runs.empty() && runs.back().color == c)
            runs.back().text += piece;
        else
            runs.push_back(TextRun{std::string(piece), c});
    });
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    WalkMarkup(text, Color{}, [&](std::string_view piece, Color) { out += piece; });
    return out;
}

size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CodePointLength(s, i)) ++n;
    return n;
}

size_t CodePointOffset(std::string_view s, size_t n) {
    size_t i = 0;
    for (; i < s.size() && n > 0; --n) i += CodePointLength(s, i);
    return i;
}

std::string TruncateCodePoints(std::string_view s, size_t n) {
    return std::string(s.substr(0, CodePointOffset(s, n)));
}

void PopCodePoint(std::string& s) {
    if (s.empty()) return;
    size_t last = 0;
    // Walks from the front so that malformed bytes are divided as in the other helpers; `last`
    // ends on the start of the final code point.
    for (size_t i = 0; i < s.size(); i += CodePointLength(s, i)) last = i;
    s.erase(last);
}

std::vector<std::string> SplitCodePoints(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = CodePointLength(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

void SetGlyphAdvance(GlyphAdvance advance) {
    tAdvance = std::move(advance);
    ++tAdvanceVersion;
}

uint64_t GlyphAdvanceVersion() {
    return tAdvanceVersion;
}

float MeasureText(std::string_view s, int fontSize) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = CodePointLength(s, i);
        char32_t cp = Decode(s, i, n);
        // Markup is not recognised here, so tags in `s` add to the width. Without a measure, three
        // code points at size 20 give 30.
        w += tAdvance ? tAdvance(cp, fontSize) : fontSize * 0.5f;
        i += n;
    }
    return w;
}

char32_t DecodeCodePoint(std::string_view one) {
    return one.empty() ? 0 : Decode(one, 0, one.size());
}

}  // namespace tv
