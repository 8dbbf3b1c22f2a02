#pragma once
// Label text: colour markup "[RRGGBB]text[-]" (nested; exactly six hex digits; anything else is
// literal text), UTF-8 code point helpers and the text metrics labels lay out with.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Coloured runs of `text`; untagged text takes `base`. Adjacent runs of one colour are merged.
std::vector<TextRun> ParseMarkup(std::string_view text, Color base);
// The text without its well-formed tags.
std::string StripMarkup(std::string_view text);
// "[RRGGBB]": the colour (alpha 1), or false when it is not such a tag.
bool ParseColorTag(std::string_view tag, Color& out);
std::string ColorTag(Color c);

// Code points of UTF-8 text; a malformed byte counts as one.
size_t CodePointCount(std::string_view utf8);
// Byte offset of code point `n` (the size when n is past the end).
size_t CodePointOffset(std::string_view utf8, size_t n);
std::string TruncateCodePoints(std::string_view utf8, size_t n);
// Removes the last code point.
void PopCodePoint(std::string& utf8);
std::vector<std::string> SplitCodePoints(std::string_view utf8);
// The value of one code point's bytes (one of SplitCodePoints' pieces).
char32_t DecodeCodePoint(std::string_view one);

// Advance of one code point at a font size, in virtual pixels. Headless runs measure every code
// point as half the font size wide; the windowed client installs its font's measure.
using GlyphAdvance = std::function<float(char32_t cp, int fontSize)>;
void SetGlyphAdvance(GlyphAdvance advance);
// Moves on with every SetGlyphAdvance, so a layout measured before can tell it is out of date.
uint64_t GlyphAdvanceVersion();
float MeasureText(std::string_view utf8, int fontSize);

}  // namespace tv
