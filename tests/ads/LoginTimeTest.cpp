/*
 * Pins down the stored text form of a login time by encoding known instants, decoding them again
 * and feeding in texts that must give no value.
 */
#include <gtest/gtest.h>

#include "ads/AdsTypes.h"

namespace {

using std::chrono::sys_days;
using namespace std::chrono;

TEST(LoginTimeTest, KnownInstantsWriteTheirStoredTextAndReadBack) {
    struct Case {
        system_clock::time_point at;
        const char* text;
    };
    // The text is a signed 64-bit number: bit 63 set, plus 100 ns ticks counted from year 1. From
    // the first case to the second it grows by 9518256000000000 ticks, which is 951825600 s or
    // 11016.5 days.
    const Case cases[] = {
        {sys_days(year(1970) / 1 / 1), "-8602016068854775808"},
        {sys_days(year(2000) / 2 / 29) + hours(12), "-8592497812854775808"},
        {sys_days(year(2026) / 12 / 24) + hours(23) + minutes(30) + seconds(15), "-8584034518704775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loginTime::Encode(c.at), c.text);
        auto back = loginTime::Decode(c.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.at);
    }
    // The same bits written unsigned read the same.
    EXPECT_EQ(loginTime::Decode("9844728004854775808"), loginTime::Decode("-8602016068854775808"));
    // Sub-second ticks survive.
    auto precise = sys_days(year(2025) / 6 / 1) + milliseconds(1234) + microseconds(5);
    EXPECT_EQ(loginTime::Decode(loginTime::Encode(precise)), precise);
}

TEST(LoginTimeTest, TextsThatDoNotReadCountAsNotSet) {
    // Blanks, a plus sign and trailing letters are refused, not skipped, and a number too long for
    // 64 bits is not clamped.
    for (const char* text : {"", "0", "abc", "12x", " 5", "-", "+5", "99999999999999999999999",
                             "-9223372036854775808" /* bit 63 alone: year 1, past the clock */}) {
        EXPECT_FALSE(loginTime::Decode(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
