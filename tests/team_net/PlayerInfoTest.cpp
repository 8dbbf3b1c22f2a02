/*
 * Pins down the text form in which a player record travels: 18 fields joined by underscores, with
 * vectors and quaternions in parentheses. One known record is written and read back, a fresh one
 * shows the initial values, damaged texts must be refused without touching the record, and number
 * rounding is compared with the standard library. The damaged texts are made from the same known
 * text by replacing a single field.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/core/Text.h"
#include "team_net/PlayerInfo.h"

namespace {

// The coordinates fit the printed precision, two decimals for positions and five for rotations, so
// reading the text back gives an equal record.
PlayerInfo Sample() {
    PlayerInfo r("7", "Big Al");
    r.mHp = 85;
    r.mWeaponType = 5;
    r.mStatus = 2;
    r.mPosition = {-12.5f, 1.25f, -103.75f};
    r.mBodyRotation = {0.0f, -0.70711f, 0.0f, 0.70711f};
    r.mGunRotation = {0.1f, 0.2f, 0.3f, 0.9f};
    r.mTeam = 2;
    r.mConnnectStatus = 5;
    r.mFirePointPos = {-1.5f, 2.0f, -3.25f};
    r.mKillNum = 3;
    r.mDeadNum = 1;
    r.mGameRoundTime = 173.25f;
    r.mGunLv_MP5KA4 = 2;
    r.mGunLv_STW25 = 3;
    return r;
}

// Counting from 0, field 3 is the position, 4 the body rotation, 6 the id, 9 the nickname, 12 the
// deaths, 13 the round time and 14 to 17 the gun levels. The cases below pick fields by these
// numbers.
const std::string kSample =
    "85_5_2_(-12.50, 1.25, -103.75)_(0.00000, -0.70711, 0.00000, 0.70711)_(0.10000, 0.20000, 0.30000, "
    "0.90000)_7_2_5_Big Al_(-1.50, 2.00, -3.25)_3_1_173.25_2_3_1_1";

std::string WithField(const std::string& text, size_t index, const std::string& value) {
    auto parts = tv::Split(text, '_');
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '_';
        out += i == index ? std::string_view(value) : parts[i];
    }
    return out;
}

}  // namespace

TEST(PlayerInfoText, AKnownSoldierWritesExactlyAndReadsBack) {
    EXPECT_EQ(Sample().ParsePlayerInfoToString(), kSample);
    PlayerInfo back;
    ASSERT_TRUE(back.ParseStringToPlayerInfo(kSample));
    EXPECT_EQ(back, Sample());
}

TEST(PlayerInfoText, AFreshRecordCarriesItsInitialValues) {
    EXPECT_EQ(PlayerInfo().ParsePlayerInfoToString(),
              "0_1_1_(0.00, 0.00, 0.00)_(0.00000, 0.00000, 0.00000, 0.00000)_(0.00000, 0.00000, 0.00000, "
              "0.00000)_null_0_1_PlayerX_(0.00, 0.00, 0.00)_0_0_0_1_1_1_1");
    // A record that still has its initial values counts as a free slot.
    EXPECT_TRUE(PlayerInfo().free());
}

TEST(PlayerInfoText, MalformedTextsLeaveTheRecordAsItWas) {
    struct Case {
        const char* what;
        std::string text;
        bool named;  // the failure names a field (it is logged); a wrong count is silent
    };
    const std::string seventeen = kSample.substr(0, kSample.rfind('_'));
    // 2147483648 is one more than a signed 32-bit integer can hold, so it must be refused rather
    // than wrapped.
    const Case cases[] = {
        {"17 fields", seventeen, false},
        {"19 fields", kSample + "_1", false},
        {"empty", "", false},
        {"health not a number", WithField(kSample, 0, "lots"), true},
        {"health out of range", WithField(kSample, 0, "2147483648"), true},
        {"two signs", WithField(kSample, 12, "+-1"), true},
        {"vector with two parts", WithField(kSample, 3, "(1.00, 2.00)"), true},
        {"vector with four parts", WithField(kSample, 3, "(1, 2, 3, 4)"), true},
        {"vector without parentheses", WithField(kSample, 3, "1.00, 2.00, 3.00"), true},
        {"infinite coordinate", WithField(kSample, 3, "(inf, 0, 0)"), true},
        {"not a number in a quaternion", WithField(kSample, 4, "(nan, 0, 0, 1)"), true},
        {"comma as decimal point", WithField(kSample, 13, "173,25"), true},
        {"gun level empty", WithField(kSample, 17, ""), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerInfo r = Sample();
        // The text carries id 7, as the sample does, so a partly applied text could go unnoticed;
        // with a different id, such a change shows up in the comparison.
        r.mId = "untouched";
        PlayerInfo before = r;
        std::string why;
        EXPECT_FALSE(r.ParseStringToPlayerInfo(c.text, &why));
        EXPECT_EQ(r, before);
        EXPECT_EQ(!why.empty(), c.named) << why;
    }
}

TEST(PlayerInfoText, CoordinatesRoundAsToCharsDoes) {
    auto fixed = [](float v, int decimals) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        return std::string(buf, r.ptr);
    };
    // 0.125 lies exactly between 0.12 and 0.13, -0.004 and -0.0 test the sign of a rounded zero,
    // and the large values test numbers with many digits before the point.
    for (float v : {0.125f, -0.125f, 0.005f, -0.004f, 2.675f, 1e-7f, -0.0f, 99999.995f, 123456.78f, 3e12f, -7.5e20f}) {
        SCOPED_TRACE(v);
        PlayerInfo r;
        r.mPosition = {v, 0, 0};
        r.mBodyRotation = {v, 0, 0, 1};
        const std::string text = r.ParsePlayerInfoToString();
        auto fields = tv::Split(text, '_');
        EXPECT_EQ(fields[3], "(" + fixed(v, 2) + ", 0.00, 0.00)");
        EXPECT_EQ(fields[4], "(" + fixed(v, 5) + ", 0.00000, 0.00000, 1.00000)");
    }
}
