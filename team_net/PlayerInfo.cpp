/*
 * Turns a soldier's record into its one-line text and back. The writer appends 18 fields in a
 * fixed order; the reader splits the text at "_", checks each number and replaces the record only
 * when all of them are readable. Both directions rely on the same order and field count, so a
 * change to one side needs the same change on the other, and devices must agree on it.
 */
#include "team_net/PlayerInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Text.h"

namespace {

// Must equal the number of fields AppendPlayerInfoString writes, and the highest index used by the
// reader plus one.
constexpr size_t kFieldCount = 18;

void AppendInt(std::string& out, int32_t v) {
    // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room.
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Fixed decimals, never through the locale. A float times 10^decimals is exact in a double, so
// rounding it half to even gives the digits to_chars would; the integers then go through to_chars.
void AppendFixed(std::string& out, float v, int decimals) {
    constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000};
    const double scaled = std::fabs(static_cast<double>(v)) * static_cast<double>(kPow10[decimals]);
    char buf[64];
    // Written as a negation so that NaN takes this branch too. Below 9e15 a double still holds
    // every integer exactly, which the split into whole and decimal parts needs.
    if (!(scaled < 9e15)) {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) return out.push_back('0');
        out.append(buf, r.ptr);
        return;
    }
    const auto n = static_cast<uint64_t>(std::nearbyint(scaled));
    char* p = buf;
    // The sign comes from v and not from the rounded number, so -0.001 with two decimals is
    // written as "-0.00".
    if (std::signbit(v)) *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, n / kPow10[decimals]).ptr;
    if (decimals > 0) {
        *p++ = '.';
        char digits[8];
        char* end = std::to_chars(digits, digits + sizeof digits, n % kPow10[decimals]).ptr;
        // The remainder loses its leading zeros as an integer. For 3.05 with two decimals n is
        // 305, the whole part 3 and the remainder 5, so one "0" is put before it to give "3.05"
        // and not "3.5".
        for (auto pad = decimals - (end - digits); pad > 0; --pad) *p++ = '0';
        p = std::copy(digits, end, p);
    }
    out.append(buf, p);
}

// The shortest fixed text that reads back to the same float ("12.5", "0").
void AppendShortest(std::string& out, float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return out.push_back('0');
    out.append(buf, r.ptr);
}

// Two decimals per component: 1, 2.5 and -0.25 become "(1.00, 2.50, -0.25)".
void AppendVector(std::string& out, const tv::Vector3& v) {
    out += '(';
    AppendFixed(out, v.x, 2);
    out += ", ";
    AppendFixed(out, v.y, 2);
    out += ", ";
    AppendFixed(out, v.z, 2);
    out += ')';
}

// Five decimals instead of a vector's two, because the components of a unit rotation lie between
// -1 and 1 and coarse rounding would shift the angle noticeably.
void AppendQuaternion(std::string& out, const tv::Quaternion& q) {
    out += '(';
    AppendFixed(out, q.x, 5);
    out += ", ";
    AppendFixed(out, q.y, 5);
    out += ", ";
    AppendFixed(out, q.z, 5);
    out += ", ";
    AppendFixed(out, q.w, 5);
    out += ')';
}

// The cops-and-robbers record's checks: the whole text, one sign at most, in range, finite.
bool ReadInt(std::string_view s, int32_t& v) {
    auto r = tv::ParseInt32(s);
    if (!r) return false;
    v = *r;
    return true;
}

bool ReadFloat(std::string_view s, float& v) {
    // Trimmed because the writer puts a space after each comma inside the brackets.
    auto r = tv::ParseFloat(tv::Trim(s));
    if (!r) return false;
    v = *r;
    return true;
}

// "(a, b, c)" with exactly N finite components.
template <size_t N>
bool ReadComponents(std::string_view s, float (&out)[N]) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    for (size_t i = 0; i < N; ++i) {
        size_t comma = s.find(',');
        bool last = i + 1 == N;
        // A comma must follow every component but the last. Read as three components, "(1, 2)"
        // fails at the second and "(1, 2, 3, 4)" at the third. On failure `out` may be partly
        // filled, so callers copy it only on success.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ReadFloat(s.substr(0, comma), out[i])) return false;
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}

bool ReadVector(std::string_view s, tv::Vector3& v) {
    float c[3];
    if (!ReadComponents(s, c)) return false;
    v = {c[0], c[1], c[2]};
    return true;
}

bool ReadQuaternion(std::string_view s, tv::Quaternion& q) {
    float c[4];
    if (!ReadComponents(s, c)) return false;
    q = {c[0], c[1], c[2], c[3]};
    return true;
}

// Exactly kFieldCount fields or nothing, without allocating.
bool Split(std::string_view s, std::array<std::string_view, kFieldCount>& out) {
    // The pieces are views into `s`, so they are usable only while its text lives.
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('_', start);
        // Tested before storing, so a nineteenth field ends the split instead of writing past the
        // array.
        if (n == kFieldCount) return false;
        if (p == std::string_view::npos) {
            out[n++] = s.substr(start);
            return n == kFieldCount;
        }
        out[n++] = s.substr(start, p - start);
        start = p + 1;
    }
}

}  // namespace

// `out` is not cleared, so a caller reusing its buffer must empty it first. The order here is the
// one the reader's indexes expect: mId is field 6 and mNickName field 9, counted from 0.
void PlayerInfo::AppendPlayerInfoString(std::string& out) const {
    AppendInt(out, mHp);
    out += '_';
    AppendInt(out, mWeaponType);
    out += '_';
    AppendInt(out, mStatus);
    out += '_';
    AppendVector(out, mPosition);
    out += '_';
    AppendQuaternion(out, mBodyRotation);
    out += '_';
    AppendQuaternion(out, mGunRotation);
    out += '_';
    out += mId;
    out += '_';
    AppendInt(out, mTeam);
    out += '_';
    AppendInt(out, mConnnectStatus);
    out += '_';
    // Written as it stands, like mId. Neither may contain "_", since that would add a field and
    // make the reader refuse the whole record.
    out += mNickName;
    out += '_';
    AppendVector(out, mFirePointPos);
    out += '_';
    AppendInt(out, mKillNum);
    out += '_';
    AppendInt(out, mDeadNum);
    out += '_';
    // Kept at full precision, unlike the rounded vectors, so the reader gets back the same float.
    AppendShortest(out, mGameRoundTime);
    for (int32_t lv : {mGunLv_MP5KA4, mGunLv_STW25, mGunLv_Deagle, mGunLv_M87T}) {
        out += '_';
        AppendInt(out, lv);
    }
}

std::string PlayerInfo::ParsePlayerInfoToString() const {
    std::string out;
    out.reserve(160);
    AppendPlayerInfoString(out);
    return out;
}

bool PlayerInfo::ParseStringToPlayerInfo(std::string_view str, std::string* why) {
    std::array<std::string_view, kFieldCount> f;
    if (!Split(str, f)) return false;
    // Filled separately, so a failure halfway leaves the current record untouched.
    PlayerInfo r;
    const char* bad = nullptr;
    // The chain stops at the first unreadable field and keeps its name. Indexes 6 and 9 are
    // missing because they are plain text with nothing to parse.
    if (!ReadInt(f[0], r.mHp)) bad = "mHp";
    else if (!ReadInt(f[1], r.mWeaponType)) bad = "mWeaponType";
    else if (!ReadInt(f[2], r.mStatus)) bad = "mStatus";
    else if (!ReadVector(f[3], r.mPosition)) bad = "mPosition";
    else if (!ReadQuaternion(f[4], r.mBodyRotation)) bad = "mBodyRotation";
    else if (!ReadQuaternion(f[5], r.mGunRotation)) bad = "mGunRotation";
    else if (!ReadInt(f[7], r.mTeam)) bad = "mTeam";
    else if (!ReadInt(f[8], r.mConnnectStatus)) bad = "mConnnectStatus";
    else if (!ReadVector(f[10], r.mFirePointPos)) bad = "mFirePointPos";
    else if (!ReadInt(f[11], r.mKillNum)) bad = "mKillNum";
    else if (!ReadInt(f[12], r.mDeadNum)) bad = "mDeadNum";
    else if (!ReadFloat(f[13], r.mGameRoundTime)) bad = "mGameRoundTime";
    else if (!ReadInt(f[14], r.mGunLv_MP5KA4)) bad = "mGunLv_MP5KA4";
    else if (!ReadInt(f[15], r.mGunLv_STW25)) bad = "mGunLv_STW25";
    else if (!ReadInt(f[16], r.mGunLv_Deagle)) bad = "mGunLv_Deagle";
    else if (!ReadInt(f[17], r.mGunLv_M87T)) bad = "mGunLv_M87T";
    if (bad) {
        if (why) *why = std::string("input string was not in a correct format (") + bad + ")";
        return false;
    }
    // The texts are copied out of the views only after every number has passed; an empty text is
    // accepted.
    r.mId.assign(f[6]);
    r.mNickName.assign(f[9]);
    *this = std::move(r);
    return true;
}

// Lists the 18 fields by member name, in wire order but independently of the text format. A new
// member needs its own line here to be described.
void PlayerInfo::DescribeRecord(tv::RecordBuilder<PlayerInfo>& r) {
    r.Field("mHp", &PlayerInfo::mHp)
        .Field("mWeaponType", &PlayerInfo::mWeaponType)
        .Field("mStatus", &PlayerInfo::mStatus)
        .Field("mPosition", &PlayerInfo::mPosition)
        .Field("mBodyRotation", &PlayerInfo::mBodyRotation)
        .Field("mGunRotation", &PlayerInfo::mGunRotation)
        .Field("mId", &PlayerInfo::mId)
        .Field("mTeam", &PlayerInfo::mTeam)
        .Field("mConnnectStatus", &PlayerInfo::mConnnectStatus)
        .Field("mNickName", &PlayerInfo::mNickName)
        .Field("mFirePointPos", &PlayerInfo::mFirePointPos)
        .Field("mKillNum", &PlayerInfo::mKillNum)
        .Field("mDeadNum", &PlayerInfo::mDeadNum)
        .Field("mGameRoundTime", &PlayerInfo::mGameRoundTime)
        .Field("mGunLv_MP5KA4", &PlayerInfo::mGunLv_MP5KA4)
        .Field("mGunLv_STW25", &PlayerInfo::mGunLv_STW25)
        .Field("mGunLv_Deagle", &PlayerInfo::mGunLv_Deagle)
        .Field("mGunLv_M87T", &PlayerInfo::mGunLv_M87T);
}
