/*
 * Checks the text form in which a player's state travels: 22 fields joined by underscores. One
 * sample record is written, read back and compared, and its text is then spoiled one field at a
 * time to see what the reader refuses. Reading is all or nothing, so a refused text leaves the
 * record as it was. The id can also be picked out alone, without the rest being valid. The last
 * tests cover the scene component built on the record and compare the number format with the
 * platform's general formatter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "match_net/CRPlayerInfo.h"
#include "match_net/Register.h"

#include "platform/core/Engine.h"
#include "platform/core/Text.h"

namespace {

// Vectors are written with two decimals and rotations with five. Commas and blanks occur inside a
// field, so only the underscore separates fields. The 255 near the end is the undecided result.
const std::string kFresh =
    "0_0_1_(0.00, 0.00, 0.00)_(0.00000, 0.00000, 0.00000, 0.00000)_(0.00000, 0.00000, 0.00000, "
    "0.00000)_null_0_1_"
    "PlayerX_(0.00, 0.00, 0.00)_0_0_0.00_0_1_255_0_1_False_False_0";

// The numbers are chosen to survive the text unchanged: 73.25 and -12.5 fit two decimals and
// 0.70711 fits five, so a round trip can be compared exactly. The captain's flag is set and the
// pilot's is not, which would reveal the two being swapped.
CRPlayerInfoRecord Sample() {
    CRPlayerInfoRecord r("7", "Big Al, the 2nd!");
    r.mHp = 85;
    r.mWeaponType = static_cast<int>(CRHandheldStatus::Bow);
    r.mStatus = static_cast<int>(CRSurvivalStatus::Dead);
    r.mPosition = {-12.5f, 0.25f, -3.75f};
    r.mBodyRotation = {0.0f, -0.70711f, 0.0f, 0.70711f};
    r.mTeam = static_cast<int>(CRTeamType::Robber);
    r.mConnnectStatus = static_cast<int>(CRConnectStatus::InGame);
    r.mFirePointPos = {-1.0f, -2.0f, -3.0f};
    r.mGameRoundTime = 73.25f;
    r.mActionStatus = static_cast<int>(CRActionStatus::WalkAttackComplete);
    r.mServerOrClient = static_cast<int>(CRServerOrClient::Server);
    r.mWinOrLose = 0;
    r.mThemeType = 2;
    r.mSkinName = "Skin_12";
    r.mCaptainReady = true;
    r.mGameOverAnimationtType = 1;
    return r;
}

// Replaces field `index` (0-based) of a player-state text.
std::string WithField(const std::string& text, size_t index, const std::string& value) {
    auto parts = tv::Split(text, '_');
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '_';
        // The conversion gives both branches of the conditional the same type.
        out += i == index ? std::string_view(value) : parts[i];
    }
    return out;
}

}  // namespace

TEST(CRPlayerInfoText, FreshRecordWritesItsInitialValues) {
    EXPECT_EQ(CRPlayerInfoRecord().ParsePlayerInfoToString(), kFresh);
    CRPlayerInfoRecord named("4", "Kim");
    EXPECT_EQ(named.mId, "4");
    EXPECT_EQ(named.mNickName, "Kim");
}

TEST(CRPlayerInfoText, SampleWritesFixedDecimalsAndSkinNumber) {
    // "Skin_12" goes out as 12. Its underscore would otherwise count as a separator and make 23
    // fields.
    EXPECT_EQ(Sample().ParsePlayerInfoToString(),
              "85_3_2_(-12.50, 0.25, -3.75)_(0.00000, -0.70711, 0.00000, 0.70711)_"
              "(0.00000, 0.00000, 0.00000, 0.00000)_7_2_5_Big Al, the 2nd!_(-1.00, -2.00, "
              "-3.00)_0_0_73.25_17_0_0_2_"
              "12_True_False_1");
}

TEST(CRPlayerInfoText, RoundTripKeepsEveryField) {
    CRPlayerInfoRecord in = Sample();
    CRPlayerInfoRecord out;
    ASSERT_TRUE(out.ParseStringToPlayerInfo(in.ParsePlayerInfoToString()));
    EXPECT_EQ(out, in);
    // The reader puts the prefix back in front of the number.
    EXPECT_EQ(out.mSkinName, "Skin_12");
}

TEST(CRPlayerInfoText, MalformedTextsAreRefusedAndChangeNothing) {
    const std::string good = Sample().ParsePlayerInfoToString();
    struct Case {
        const char* what;
        // Limits are tried from just outside: 2147483648 is one more than a signed 32-bit number
        // can hold, and 1e999 is too large for a float. The cases also reach the last field, where
        // a reader that stored values as it went would already have changed the earlier ones.
        std::string text;
    } cases[] = {
        {"21 fields", good.substr(0, good.rfind('_'))},
        {"23 fields", good + "_0"},
        {"empty text", ""},
        {"hp not a number", WithField(good, 0, "abc")},
        {"hp with trailing text", WithField(good, 0, "12x")},
        {"hp empty", WithField(good, 0, "")},
        {"hp over 32 bits", WithField(good, 0, "2147483648")},
        {"hp a decimal number", WithField(good, 0, "1.5")},
        {"hp with two signs", WithField(good, 0, "+-5")},
        {"team with two signs", WithField(good, 7, "+-1")},
        {"position with 2 components", WithField(good, 3, "(1.00, 2.00)")},
        {"position with 4 components", WithField(good, 3, "(1.00, 2.00, 3.00, 4.00)")},
        {"position without parentheses", WithField(good, 3, "1.00, 2.00, 3.00")},
        {"position not finite", WithField(good, 3, "(inf, 2.00, 3.00)")},
        {"position with nan", WithField(good, 3, "(nan, 2.00, 3.00)")},
        {"position empty component", WithField(good, 3, "(1.00, , 3.00)")},
        {"position component with two signs", WithField(good, 3, "(+-1.00, 2.00, 3.00)")},
        {"rotation component with two signs", WithField(good, 4, "(0.00000, +-0.70711, 0.00000, 0.70711)")},
        {"round time with two signs", WithField(good, 13, "+-7.25")},
        {"rotation with 3 components", WithField(good, 4, "(0.00000, 0.00000, 1.00000)")},
        {"rotation with 5 components", WithField(good, 5, "(0, 0, 0, 1, 0)")},
        {"fire point garbage", WithField(good, 10, "(a, b, c)")},
        {"round time not finite", WithField(good, 13, "1e999")},
        {"round time garbage", WithField(good, 13, "7.5s")},
        {"result over 32 bits", WithField(good, 16, "-99999999999")},
        {"last field garbage", WithField(good, 21, "one")},
    };
    for (const auto& c : cases) {
        // The record starts with values unlike the sample's, so even a single field taken over
        // from a refused text shows in the comparison.
        CRPlayerInfoRecord r("3", "Before");
        r.mHp = 42;
        CRPlayerInfoRecord before = r;
        EXPECT_FALSE(r.ParseStringToPlayerInfo(c.text)) << c.what;
        EXPECT_EQ(r, before) << c.what;
    }
}

TEST(CRPlayerInfoText, LenientWhereTheFormatIsLenient) {
    const std::string good = Sample().ParsePlayerInfoToString();
    CRPlayerInfoRecord r;
    // Blanks inside a vector are ignored, and the flags take anything but "True" as false.
    ASSERT_TRUE(r.ParseStringToPlayerInfo(WithField(WithField(good, 3, "(1,2 ,  3)"), 19, "true")));
    EXPECT_EQ(r.mPosition, tv::Vector3(1, 2, 3));
    EXPECT_FALSE(r.mCaptainReady);
    // A nickname with blanks and punctuation passes through.
    ASSERT_TRUE(r.ParseStringToPlayerInfo(WithField(good, 9, " a-b (c)! ")));
    EXPECT_EQ(r.mNickName, " a-b (c)! ");
    // One sign of either kind is a number like any other.
    ASSERT_TRUE(r.ParseStringToPlayerInfo(WithField(WithField(good, 0, "+5"), 3, "(+1.5, -2, 3)")));
    EXPECT_EQ(r.mHp, 5);
    EXPECT_EQ(r.mPosition, tv::Vector3(1.5f, -2, 3));
}

// The id is found by counting separators alone. Six underscores give an empty seventh field and
// five letters with separators give none at all; both yield an empty string, so a caller cannot
// tell the two apart. A text the full reader refuses can still name its player.
TEST(CRPlayerInfoText, PlayerIdIsFieldSevenWhateverTheRest) {
    struct Case {
        const char* text;
        const char* id;
    } cases[] = {
        {"0_0_1_(0.00, 0.00, 0.00)_(q)_(q)_12_0", "12"},
        {"a_b_c_d_e_f_null", "null"},
        {"a_b_c_d_e_f_", ""},
        {"a_b_c_d_e_f", ""},
        {"", ""},
        {"______", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRPlayerInfoRecord::ParsePlayerIdFromString(c.text), c.id) << c.text;
    EXPECT_EQ(CRPlayerInfoRecord::ParsePlayerIdFromString(Sample().ParsePlayerInfoToString()), "7");
}

TEST(CRPlayerInfoComponent, SceneDataAndUpdateMySelfFillTheComponent) {
    // The scene data names the component by its type, so the type has to be registered before the
    // scene is loaded.
    RegisterMatchNetComponents();
    tv::Device dev;
    auto r =
        dev.scenes().LoadSceneFromJson("T", nlohmann::json::parse(R"({"objects": [{"name": "ExampleCharacter",
        "components": [{"type": "CRPlayerInfo", "mConnnectStatus": 5, "mGameOverAnimationtType": 2,
                        "mSkinName": "Skin_3"}]}]})"),
                                       "T");
    ASSERT_TRUE(r.ok()) << r.error();
    auto* info = tv::Find("ExampleCharacter")->GetComponent<CRPlayerInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mConnnectStatus, 5);
    EXPECT_EQ(info->mGameOverAnimationtType, 2);
    EXPECT_EQ(info->mSkinName, "Skin_3");
    // A field the scene data does not mention keeps its initial value.
    EXPECT_EQ(info->mId, "null");
    info->UpdateMySelf(Sample());
    // The cast limits the comparison to the record part, which is what UpdateMySelf copies.
    EXPECT_EQ(static_cast<const CRPlayerInfoRecord&>(*info), Sample());
}

TEST(CRPlayerInfoText, NumbersAgreeWithTheGeneralFormatterAndReader) {
    // Ties, negative zero, the edge of the short path and values beyond it.
    const float values[] = {0.125f,     0.375f, -0.001f,  -0.0f,     2.5e-6f,
                            0.000015f,  1.005f, -12.345f, 99999.99f, 167772.15f,
                            1234567.0f, 3.0e9f, -7.0e15f, 1.0e20f,   0.70710677f};
    // Each value goes through both formats, two decimals and five. The expected text comes from
    // tv::FormatFixed, so any difference in rounding, sign or length shows up here.
    for (float v : values) {
        CRPlayerInfoRecord r;
        r.mPosition = {v, v, v};
        r.mBodyRotation = {v, v, v, v};
        r.mGameRoundTime = v;
        const std::string text = r.ParsePlayerInfoToString();
        auto f = tv::Split(text, '_');
        const std::string two = tv::FormatFixed(v, 2), five = tv::FormatFixed(v, 5);
        EXPECT_EQ(f[3], "(" + two + ", " + two + ", " + two + ")") << v;
        EXPECT_EQ(f[4], "(" + five + ", " + five + ", " + five + ", " + five + ")") << v;
        EXPECT_EQ(f[13], two) << v;
        CRPlayerInfoRecord back;
        ASSERT_TRUE(back.ParseStringToPlayerInfo(text)) << v;
        // The value read back is compared with the rounded text and not with v, because digits are
        // lost in writing: 0.70710677 becomes 0.71 as a time and 0.70711 in a rotation.
        EXPECT_EQ(back.mGameRoundTime, *tv::ParseFloat(two)) << v;
        EXPECT_EQ(back.mBodyRotation.w, *tv::ParseFloat(five)) << v;
    }
}
