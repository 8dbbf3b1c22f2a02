/*
 * Checks how colour markup is split into runs and how a label turns its text into wrapped, shrunk
 * or cut lines. The parser is tried alone first, then through labels, whose own colour becomes the
 * base for text outside tags. Later tests change a label's fields directly and read the result
 * with no step between, so the layout must notice the change on reading. Sizes rest on the
 * headless glyph measure, except where one test installs its own.
 */
#include "tests/ui/UiFixture.h"

using namespace uitest;
using tv::Color;
using tv::TextRun;

namespace {
const Color kWhite = Color::White();
// Takes channels from 0 to 255 and gives an opaque colour; 0x66 is 102, so it becomes 0.4.
Color Hex(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
}  // namespace

// Open tags nest: a closing tag returns to the colour around it, so c in the third case is blue
// again and d is back to the base. A tag needs exactly six hex digits and its bracket; otherwise
// its characters stay in the text and take the current colour. Empty text gives no runs at all,
// not one empty run.
TEST(Markup, ColourTagsBecomeRunsAndAnythingElseStaysLiteral) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"[FF3366]Cop[-] wins", {{"Cop", Hex(0xFF, 0x33, 0x66)}, {" wins", kWhite}}},
        {"[ff3366]Cop[-]", {{"Cop", Hex(0xFF, 0x33, 0x66)}}},
        {"[0066FF]a[33FF00]b[-]c[-]d",
         {{"a", Hex(0, 0x66, 0xFF)}, {"b", Hex(0x33, 0xFF, 0)}, {"c", Hex(0, 0x66, 0xFF)}, {"d", kWhite}}},
        {"[CC99090]Robber[-]", {{"[CC99090]Robber", kWhite}}},  // seven digits: literal
        {"[FF33]x", {{"[FF33]x", kWhite}}},
        {"[GG0000]x", {{"[GG0000]x", kWhite}}},
        {"[FF3366", {{"[FF3366", kWhite}}},
        {"[FF336600]x", {{"[FF336600]x", kWhite}}},
        {"a[-]b", {{"ab", kWhite}}},  // nothing to close: the tag is still markup
        {"[-", {{"[-", kWhite}}},
        {"[]", {{"[]", kWhite}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::ParseMarkup(c.text, kWhite), c.runs) << c.text;
    EXPECT_EQ(tv::StripMarkup("[FF3366]Cop[-] wins [CC99090]x"), "Cop wins [CC99090]x");
    EXPECT_EQ(tv::ColorTag(Hex(0xFF, 0x33, 0x66)), "[FF3366]");
}

TEST_F(UiTest, ALabelRendersMarkupUnlessSwitchedOff) {
    LoadUi(R"([{"name": "L", "components": [{"type": "UILabel", "text": "[FF3366]Cop[-] wins", "width": 500,
        "color": [0, 0, 0, 1]}]}])");
    auto* l = Get<tv::UILabel>("UIRoot/L");
    // The label is black, so the text after the closing tag takes black where the bare parser test
    // had white.
    EXPECT_EQ(l->runs(), (std::vector<TextRun>{{"Cop", Hex(0xFF, 0x33, 0x66)}, {" wins", Color::Black()}}));
    EXPECT_EQ(l->processedText(), "Cop wins");
    l->supportEncoding = false;
    EXPECT_EQ(l->runs(), (std::vector<TextRun>{{"[FF3366]Cop[-] wins", Color::Black()}}));
    EXPECT_EQ(l->processedText(), "[FF3366]Cop[-] wins");
    l->password = true;
    // With encoding off the tags count as text: 8 + 3 + 3 + 5 = 19 characters, one star each.
    EXPECT_EQ(l->processedText(), std::string(19, '*'));
}

TEST_F(UiTest, LabelsWrapShrinkClampAndResizeByTheirOverflow) {
    // Headless metrics: each code point is half the font size wide (20 px font: 10 px).
    LoadUi(
        R"([{"name": "L", "components": [{"type": "UILabel", "fontSize": 20, "width": 100, "height": 40}]}])");
    auto* l = Get<tv::UILabel>("UIRoot/L");
    // The box holds ten glyphs a line and two 20 px lines. A maxLines of 0 sets no cap of its own,
    // so the first case is cut to two lines by the height alone. The shrinking case ends at 18
    // because "three fours" is 11 glyphs: 104.5 wide at 19, but 99 at 18, with two lines taking 36
    // of 40. Tags take no width, so the last case wraps as its bare words do.
    struct Case {
        tv::UILabelOverflow overflow;
        bool multiLine;
        int maxLines;
        const char* text;
        const char* shown;
        int fontSize;
        bool fits;
    } cases[] = {
        {tv::UILabelOverflow::ClampContent, true, 0, "one two three fours", "one two\nthree", 20, false},
        {tv::UILabelOverflow::ClampContent, true, 1, "one two three", "one two", 20, false},
        {tv::UILabelOverflow::ClampContent, false, 0, "abcdefghijkl", "abcdefghij", 20, false},
        {tv::UILabelOverflow::ClampContent, true, 0, "a\nb", "a\nb", 20, true},
        {tv::UILabelOverflow::ShrinkContent, true, 0, "one two three", "one two\nthree", 20, true},
        {tv::UILabelOverflow::ShrinkContent, true, 0, "one two three fours", "one two\nthree fours", 18,
         true},
        {tv::UILabelOverflow::ShrinkContent, true, 0, "abcdefghijklmnopqrst", "abcdefghij\nklmnopqrst", 20,
         true},
        {tv::UILabelOverflow::ResizeHeight, true, 0, "one two three fours", "one two\nthree\nfours", 20,
         true},
        {tv::UILabelOverflow::ResizeFreely, true, 0, "one two three four", "one two three four", 20, true},
        {tv::UILabelOverflow::ClampContent, true, 0, "[FF0000]one two[-] three", "one two\nthree", 20, true},
    };
    for (const Case& c : cases) {
        l->overflow = c.overflow;
        l->multiLine = c.multiLine;
        l->maxLineCount = c.maxLines;
        l->SetText(c.text);
        EXPECT_EQ(l->processedText(), c.shown) << c.text;
        EXPECT_EQ(l->printedFontSize(), c.fontSize) << c.text;
        // False means that text was left out; a shrunk or resized label still counts as fitting.
        EXPECT_EQ(l->fits(), c.fits) << c.text;
    }
    l->overflow = tv::UILabelOverflow::ResizeFreely;
    l->SetText("abc\nabcdef");
    // Width comes from the longest line, 6 glyphs of 10, and height from two lines of 20.
    EXPECT_FLOAT_EQ(l->printedSize().x, 60);
    EXPECT_FLOAT_EQ(l->printedSize().y, 40);
    // Code points, not bytes.
    EXPECT_FLOAT_EQ(l->MeasureWidth("[FF0000]€é[-]"), 20);
    EXPECT_EQ(tv::CodePointCount("Zoë€"), 4u);
    // The count is in code points, so the cut falls after the three-byte euro sign and never
    // inside it.
    EXPECT_EQ(tv::TruncateCodePoints("Zoë€x", 4), "Zoë€");
}

TEST_F(UiTest, ALabelsLayoutFollowsItsWidthColourAndTheFontsMeasure) {
    // A label is laid out once per text and layout: each thing it is laid out from changes it.
    LoadUi(R"([{"name": "L", "components": [{"type": "UILabel", "fontSize": 20, "width": 100,
                "overflow": "ResizeHeight"}]}])");
    auto* l = Get<tv::UILabel>("UIRoot/L");
    l->SetText("one two three");
    EXPECT_EQ(l->processedText(), "one two\nthree");
    // The text is 13 glyphs, 130 wide: too much for 100, but one line in 200.
    l->width = 200;
    EXPECT_EQ(l->processedText(), "one two three");
    l->color = Hex(0, 0x66, 0xFF);
    ASSERT_EQ(l->runs().size(), 1u);
    EXPECT_EQ(l->runs()[0].color, Hex(0, 0x66, 0xFF));
    // The windowed client installs its font's measure: twice as wide glyphs wrap again.
    tv::SetGlyphAdvance([](char32_t, int size) { return static_cast<float>(size); });
    // At 20 per glyph the text needs 260 and wraps at 200, though neither the text nor the label's
    // fields changed.
    EXPECT_EQ(l->processedText(), "one two\nthree");
    EXPECT_FLOAT_EQ(l->printedSize().y, 40);
    // The measure is set apart from the label, so it must be put back; the headless widths checked
    // here depend on it.
    tv::SetGlyphAdvance(nullptr);
    EXPECT_EQ(l->processedText(), "one two three");
}
