/*
 * Checks the text form of a match's world state and the number helpers used for such texts.
 * SmallWorld() and kSmallWorldText are the same world as an object and as text, and the tests go
 * from one to the other in both directions. Reading works onto an existing object whose lists
 * already have their sizes, so the cases compare the whole object afterwards and an unwanted
 * change in another field shows up too. The last test feeds single numbers to the formatter and
 * the parsers.
 */
#include <gtest/gtest.h>

#include <string>

#include "match_net/CRGameInfoText.h"
#include "match_net/CRWireNumbers.h"

namespace {

// Two static valves (the first up), one hidden dynamic valve, two ladders (the second up), three
// boxes (the second opened), two doors (the first closed), one sword with index 3, next index 4.
CRGameInfoState SmallWorld() {
    CRGameInfoState s;
    s.staticValves = {{1, true}, {0, true}};
    s.dynamicValves = {{0, false}};
    s.ladders = {false, true};
    s.probBoxs = {0, 1, 0};
    s.doors = {1, 0};
    s.props = {{3, {12.5f, 0.35f, -4.0f}, 2, {0, 0, 0, 1}}};
    s.PropDynamicIndexCount = 4;
    s.BombOne = false;
    return s;
}
// A "@" parts the sections, "_" the entries of a section and "&" the fields of an entry, so the
// valves {1, true} and {0, true} become "1&1_0&1". Positions carry two decimals and the
// four-number groups five. Flags inside the lists are 1 or 0, but the last section spells out True
// or False.
constexpr const char* kSmallWorldText =
    "1&1_0&1@0&0@0_1@0_1_0@1_0@3&(12.50, 0.35, -4.00)&2&(0.00000, 0.00000, 0.00000, 1.00000)@4@False";

// A receiver on the same map, before any text: same list sizes, other values.
CRGameInfoState FreshReceiver() {
    return CRGameInfoState::OfSizes(2, 1, 2, 3, 2);
}

}  // namespace

TEST(CRGameInfoTextTest, WritesTheSectionsInOrderWithFixedDecimals) {
    EXPECT_EQ(SmallWorld().ParseGameInfoToString(), kSmallWorldText);

    // Empty lists keep their separators: six empty sections, then the index count 0 and the flag.
    CRGameInfoState empty;
    empty.BombOne = true;
    EXPECT_EQ(empty.ParseGameInfoToString(), "@@@@@@0@True");

    CRGameInfoState p;
    // 1000.125 is exact in binary, so two decimals are a true tie, which goes to the even digit:
    // 1000.12. The 0.004 rounds down to 0.00.
    p.props = {{-7, {-0.5f, 1000.125f, 0.004f}, 6, {-0.70711f, 0, 0.5f, 0.70711f}}};
    p.PropDynamicIndexCount = -1;
    EXPECT_EQ(p.ParseGameInfoToString(),
              "@@@@@-7&(-0.50, 1000.12, 0.00)&6&(-0.70711, 0.00000, 0.50000, 0.70711)@-1@False");
}

TEST(CRGameInfoTextTest, ReadingOntoTheSameMapGivesTheSameWorld) {
    CRGameInfoState world = SmallWorld();
    world.props.push_back({9, {1, 2, 3}, 1, {0.1f, 0.2f, 0.3f, 0.9f}});
    world.BombOne = true;
    CRGameInfoState r = FreshReceiver();
    ASSERT_TRUE(r.ApplyGameInfoString(world.ParseGameInfoToString()));
    // Exact equality is possible because these values survive the rounding: 0.35f is written as
    // "0.35", which reads back as the same float.
    EXPECT_EQ(r, world);
    EXPECT_EQ(r.ParseGameInfoToString(), world.ParseGameInfoToString());

    // An empty sixth section means no loose props at all.
    ASSERT_TRUE(r.ApplyGameInfoString("1&1_0&1@0&0@0_1@0_1_0@1_0@@4@False"));
    EXPECT_TRUE(r.props.empty());
}

TEST(CRGameInfoTextTest, BadTextsAndEntriesChangeNothingTheyCannotRead) {
    struct Case {
        const char* what;
        std::string text;
        bool applied;
        // What the receiver holds afterwards, from SmallWorld().
        void (*expect)(CRGameInfoState&);
    };
    // Seven or nine sections, or an empty text, are refused whole. With eight, entries are judged
    // singly, and a bad one leaves its element as it was without shifting those after it: in
    // "0_0&0" the first valve stays {1, true} and the second becomes {0, false}. Of the nine
    // vector props only index 9 survives, since spaces around numbers are allowed, while nan, inf,
    // 1e39, a wrong number of components, "x" or a missing field drops the entry.
    const Case cases[] = {
        {"seven sections", "1&1_0&1@0&0@0_1@0_1_0@1_0@4@False", false, nullptr},
        {"nine sections", std::string(kSmallWorldText) + "@", false, nullptr},
        {"empty text", "", false, nullptr},
        {"valve entry without its flag", "0_0&0@1&1@1_0@1_0_1@0_1@@4@False", true,
         [](CRGameInfoState& s) { s.staticValves[1] = {0, false}; s.dynamicValves[0] = {1, true};
                                  s.ladders = {true, false}; s.probBoxs = {1, 0, 1}; s.doors = {0, 1};
                                  s.props.clear(); }},
        {"values outside their kinds", "7&1_x&1@0&0@0_1@0_9_-1@2_0@@4@False", true,
         [](CRGameInfoState& s) { s.probBoxs = {0, 1, 0}; s.doors = {1, 0}; s.props.clear(); }},
        {"fewer entries than elements", "0&0@@@2@@@5@True", true,
         [](CRGameInfoState& s) { s.staticValves[0] = {0, false}; s.probBoxs[0] = 2; s.props.clear();
                                  // A box may hold 2, while the door entry 2 in the case above is
                                  // refused. Empty sections leave valves, ladders and doors alone,
                                  // but an empty sixth section clears the props.
                                  s.PropDynamicIndexCount = 5; s.BombOne = true; }},
        {"more entries than elements", "1&1_0&1_1&0@0&0_1&1@0_1_1@0_1_0_1@1_0_0@@4@False", true,
         [](CRGameInfoState& s) { s.props.clear(); }},
        {"unreadable index and bomb", "1&1_0&1@0&0@0_1@0_1_0@1_0@@4.5@maybe", true,
         [](CRGameInfoState& s) { s.props.clear(); }},
        {"non-finite, short and long vectors",
         "1&1_0&1@0&0@0_1@0_1_0@1_0@"
         "1&(nan, 0.00, 0.00)&2&(0, 0, 0, 1)_2&(1.00, 2.00)&2&(0, 0, 0, 1)_"
         "3&(1, 2, 3)&2&(0, 0, 0, inf)_4&(1, 2, 3)&2&(0, 0, 0, 1, 0)_5&(1, 2, 3, 4)&2&(0, 0, 0, 1)_"
         "6&(1e39, 0, 0)&2&(0, 0, 0, 1)_7&(1, 2, 3)&x&(0, 0, 0, 1)_8&(1, 2, 3)&2_"
         "9&( 1 ,2,  -3 )&2&(0, 0, 0, 1)@4@False",
         true, [](CRGameInfoState& s) { s.props = {{9, {1, 2, -3}, 2, {0, 0, 0, 1}}}; }},
        {"a repeated index keeps the first",
         "1&1_0&1@0&0@0_1@0_1_0@1_0@3&(1, 1, 1)&2&(0, 0, 0, 1)_3&(9, 9, 9)&1&(0, 0, 0, 1)@4@False", true,
         [](CRGameInfoState& s) { s.props = {{3, {1, 1, 1}, 2, {0, 0, 0, 1}}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRGameInfoState r = SmallWorld();
        EXPECT_EQ(r.ApplyGameInfoString(c.text), c.applied);
        CRGameInfoState want = SmallWorld();
        // A null expect means a refused text, after which the receiver must still equal
        // SmallWorld().
        if (c.expect) c.expect(want);
        EXPECT_EQ(r, want);
    }
}

TEST(CRGameInfoTextTest, AFloodOfLoosePropsIsCut) {
    // Five separators leave the first five sections empty, so the loop writes into the sixth.
    std::string text = "@@@@@";
    for (int i = 0; i < 10000; ++i) {
        if (i) text += '_';
        text += std::to_string(i) + "&(1.00, 2.00, 3.00)&1&(0.00000, 0.00000, 0.00000, 1.00000)";
    }
    text += "@10000@False";
    CRGameInfoState r;
    ASSERT_TRUE(r.ApplyGameInfoString(text));
    ASSERT_EQ(r.props.size(), CRGameInfoState::kMaxLooseProps);
    // The first 256 entries, 0 to 255, are kept. The index count comes from its own section and
    // isn't cut with them.
    EXPECT_EQ(r.props.back().m_DynamicIndex, 255);
    EXPECT_EQ(r.PropDynamicIndexCount, 10000);
}

TEST(CRWireNumbersTest, FixedDecimalsMatchTheGeneralFormatter) {
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    // 0.125 and 0.375 are exact ties and go to the even digit, 0.12 and 0.38. Negative zero keeps
    // its sign, and 1e20f prints the float's real value, not the decimal it was typed as.
    const Case cases[] = {
        {-0.5f, 2, "-0.50"}, {0.125f, 2, "0.12"}, {0.375f, 2, "0.38"}, {-0.0f, 2, "-0.00"},
        {12345.678f, 2, "12345.68"}, {1e20f, 2, "100000002004087734272.00"}, {0.70711f, 5, "0.70711"},
        {3, 0, "3"},
    };
    for (const Case& c : cases) {
        std::string out;
        crwire::AppendFixed(out, c.v, c.decimals);
        EXPECT_EQ(out, c.text) << c.v;
    }
    float f = 0;
    EXPECT_FALSE(crwire::ReadFloat("1,5", f));
    EXPECT_FALSE(crwire::ReadFloat("+-1", f));
    EXPECT_FALSE(crwire::ReadFloat("1e39", f));
    EXPECT_FALSE(crwire::ReadFloat("", f));
    EXPECT_TRUE(crwire::ReadFloat("-2.25", f));
    EXPECT_EQ(f, -2.25f);
    // Starting at 7 shows that a failed read leaves the output alone. 2147483648 is one more than
    // an int32_t can hold.
    int32_t i = 7;
    EXPECT_FALSE(crwire::ReadInt("12x", i));
    EXPECT_FALSE(crwire::ReadInt("2147483648", i));
    EXPECT_EQ(i, 7);
}
