/*
 * Turns a player record into its one-line text and back. The text is 22 fields joined by "_" in a
 * fixed order, and three places depend on that order: AppendPlayerInfoString, the indexes in
 * ParseStringToPlayerInfo and the six separators that ParsePlayerIdFromString skips. A new or
 * moved field must change in all of them, together with kFieldCount. Nothing escapes a "_", so ids
 * and nicknames have to be free of it: one extra makes 23 fields and the whole text is refused.
 */
#include "match_net/CRPlayerInfo.h"

#include <array>

#include "match_net/CRWireNumbers.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"

namespace {

constexpr size_t kFieldCount = 22;
constexpr int kRoundTimeDecimals = 2;

void Append(std::string& out, int32_t v) {
    crwire::AppendInt(out, v);
}
void Append(std::string& out, float v) {
    crwire::AppendFixed(out, v, kRoundTimeDecimals);
}
void Append(std::string& out, std::string_view v) {
    out += v;
}
// Strings must arrive here as std::string or std::string_view: a bare char pointer would prefer
// this overload and be written as "True".
void Append(std::string& out, bool v) {
    out += v ? "True" : "False";
}
void Append(std::string& out, const tv::Vector3& v) {
    crwire::AppendVector(out, v);
}
void Append(std::string& out, const tv::Quaternion& q) {
    crwire::AppendRotation(out, q);
}

template <class First, class... Rest>
void AppendFields(std::string& out, const First& first, const Rest&... rest) {
    Append(out, first);
    ((out += '_', Append(out, rest)), ...);
}

// Only the skin number travels. The second "_"-part keeps the text at 22 fields whatever the name.
std::string_view SkinNumber(std::string_view skin) {
    size_t sep = skin.find('_');
    // "Skin_1" and "Skin_1_b" both give "1"; a name without "_" gives an empty field, which still
    // counts as one of the 22.
    if (sep == std::string_view::npos) return {};
    skin.remove_prefix(sep + 1);
    return skin.substr(0, skin.find('_'));
}

using crwire::ReadFloat;
using crwire::ReadInt;
using crwire::ReadRotation;
using crwire::ReadVector;

// Splits at '_' into exactly N fields without allocating; false for any other count.
template <size_t N>
bool SplitExactly(std::string_view s, std::array<std::string_view, N>& out) {
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('_', start);
        // Checked before the store, so with N = 3 the fourth piece of "a_b_c_d" is refused instead
        // of landing past the array. "a_b" ends with n = 2 and fails in the return below, while
        // "a__c" passes with an empty middle field.
        if (n == N) return false;
        out[n++] = s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        if (p == std::string_view::npos) return n == N;
        start = p + 1;
    }
}

}  // namespace

void CRPlayerInfoRecord::AppendPlayerInfoString(std::string& out) const {
    AppendFields(out, mHp, mWeaponType, mStatus, mPosition, mBodyRotation, mGunRotation,
                 std::string_view(mId), mTeam, mConnnectStatus, std::string_view(mNickName), mFirePointPos,
                 mKillNum, mDeadNum, mGameRoundTime, mActionStatus, mServerOrClient, mWinOrLose, mThemeType,
                 SkinNumber(mSkinName), mCaptainReady, mPilotReady, mGameOverAnimationtType);
}

std::string CRPlayerInfoRecord::ParsePlayerInfoToString() const {
    std::string out;
    out.reserve(192);
    AppendPlayerInfoString(out);
    return out;
}

bool CRPlayerInfoRecord::ParseStringToPlayerInfo(std::string_view str) {
    std::array<std::string_view, kFieldCount> f;
    if (!SplitExactly(str, f)) return false;
    // Reading goes into a scratch record that replaces this one only after the last check, which
    // is how a bad field leaves the old values standing.
    CRPlayerInfoRecord r;
    bool ok = ReadInt(f[0], r.mHp) && ReadInt(f[1], r.mWeaponType) && ReadInt(f[2], r.mStatus) &&
              ReadVector(f[3], r.mPosition) && ReadRotation(f[4], r.mBodyRotation) &&
              ReadRotation(f[5], r.mGunRotation) && ReadInt(f[7], r.mTeam) &&
              ReadInt(f[8], r.mConnnectStatus) && ReadVector(f[10], r.mFirePointPos) &&
              ReadInt(f[11], r.mKillNum) && ReadInt(f[12], r.mDeadNum) &&
              ReadFloat(f[13], r.mGameRoundTime) && ReadInt(f[14], r.mActionStatus) &&
              ReadInt(f[15], r.mServerOrClient) && ReadInt(f[16], r.mWinOrLose) &&
              ReadInt(f[17], r.mThemeType) && ReadInt(f[21], r.mGameOverAnimationtType);
    if (!ok) return false;
    r.mId.assign(f[6]);
    r.mNickName.assign(f[9]);
    // The sender dropped what stood before the number, so the fixed prefix is put back: "1"
    // becomes "Skin_1".
    r.mSkinName.assign("Skin_").append(f[18]);
    // Flags cannot refuse the record: any text but "True" reads as false.
    r.mCaptainReady = f[19] == "True";
    r.mPilotReady = f[20] == "True";
    *this = std::move(r);
    return true;
}

std::string CRPlayerInfoRecord::ParsePlayerIdFromString(std::string_view str) {
    size_t start = 0;
    // Only separators are counted on the way to the id, so a text that the full reader refuses can
    // still yield one.
    for (int i = 0; i < 6; ++i) {
        size_t p = str.find('_', start);
        if (p == std::string_view::npos) return {};
        start = p + 1;
    }
    // If the id is the last field, find gives npos; npos - start is still at least the remaining
    // length, so substr takes the rest.
    return std::string(str.substr(start, str.find('_', start) - start));
}

TV_DEFINE_COMPONENT(CRPlayerInfo)
void CRPlayerInfo::Describe(tv::TypeBuilder<CRPlayerInfo>& t) {
    t.Field("mHp", &CRPlayerInfo::mHp)
        .Field("mWeaponType", &CRPlayerInfo::mWeaponType)
        .Field("mStatus", &CRPlayerInfo::mStatus)
        .Field("mPosition", &CRPlayerInfo::mPosition)
        .Field("mBodyRotation", &CRPlayerInfo::mBodyRotation)
        .Field("mGunRotation", &CRPlayerInfo::mGunRotation)
        .Field("mId", &CRPlayerInfo::mId)
        .Field("mTeam", &CRPlayerInfo::mTeam)
        .Field("mConnnectStatus", &CRPlayerInfo::mConnnectStatus)
        .Field("mNickName", &CRPlayerInfo::mNickName)
        .Field("mFirePointPos", &CRPlayerInfo::mFirePointPos)
        .Field("mKillNum", &CRPlayerInfo::mKillNum)
        .Field("mDeadNum", &CRPlayerInfo::mDeadNum)
        .Field("mGameRoundTime", &CRPlayerInfo::mGameRoundTime)
        .Field("mActionStatus", &CRPlayerInfo::mActionStatus)
        .Field("mServerOrClient", &CRPlayerInfo::mServerOrClient)
        .Field("mWinOrLose", &CRPlayerInfo::mWinOrLose)
        .Field("mThemeType", &CRPlayerInfo::mThemeType)
        .Field("mSkinName", &CRPlayerInfo::mSkinName)
        .Field("mCaptainReady", &CRPlayerInfo::mCaptainReady)
        .Field("mPilotReady", &CRPlayerInfo::mPilotReady)
        .Field("mGameOverAnimationtType", &CRPlayerInfo::mGameOverAnimationtType);
}
