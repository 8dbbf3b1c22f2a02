#include "match_net/CRPlayerInfo.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/Fields.h"
#include "platform/core/Text.h"

namespace {

constexpr size_t kFieldCount = 22;
constexpr int kVectorDecimals = 2;
constexpr int kQuaternionDecimals = 5;
constexpr int kRoundTimeDecimals = 2;

// Locale-free: the receiving device may use "," as its decimal point, the text never does.
void AppendFixedSlow(std::string& out, float v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        out += '0';
        return;
    }
    out.append(buf, r.ptr);
}

// Five texts go out per second per player, so the common case skips the general formatter. A float
// times 10^5 is exact in a double, so rounding it half to even gives the same digits as to_chars.
void AppendFixed(std::string& out, float v, int decimals) {
    constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5};
    double scaled = std::fabs(static_cast<double>(v)) * kPow10[decimals];
    if (!(scaled < 9e15)) return AppendFixedSlow(out, v, decimals);
    auto n = static_cast<uint64_t>(std::nearbyint(scaled));
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    for (int i = 0; i < decimals; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
    if (decimals) *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    if (std::signbit(v)) *--p = '-';
    out.append(p, end);
}

void Append(std::string& out, int32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
void Append(std::string& out, float v) {
    AppendFixed(out, v, kRoundTimeDecimals);
}
void Append(std::string& out, std::string_view v) {
    out += v;
}
void Append(std::string& out, bool v) {
    out += v ? "True" : "False";
}
void Append(std::string& out, const tv::Vector3& v) {
    out += '(';
    AppendFixed(out, v.x, kVectorDecimals);
    out += ", ";
    AppendFixed(out, v.y, kVectorDecimals);
    out += ", ";
    AppendFixed(out, v.z, kVectorDecimals);
    out += ')';
}
void Append(std::string& out, const tv::Quaternion& q) {
    out += '(';
    for (float c : {q.x, q.y, q.z}) {
        AppendFixed(out, c, kQuaternionDecimals);
        out += ", ";
    }
    AppendFixed(out, q.w, kQuaternionDecimals);
    out += ')';
}

template <class First, class... Rest>
void AppendFields(std::string& out, const First& first, const Rest&... rest) {
    Append(out, first);
    ((out += '_', Append(out, rest)), ...);
}

// Only the skin number travels. The second "_"-part keeps the text at 22 fields whatever the name.
std::string_view SkinNumber(std::string_view skin) {
    size_t sep = skin.find('_');
    if (sep == std::string_view::npos) return {};
    skin.remove_prefix(sep + 1);
    return skin.substr(0, skin.find('_'));
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The usual component ("-12.50", "0.70711") has at most 7 digits: then the digits and the power of
// ten are exact floats and one division rounds correctly, so the general reader is needed only for
// the rest.
std::optional<float> ReadShortDecimal(std::string_view s) {
    constexpr float kPow10[] = {1, 10, 100, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t digits = 0;
    int count = 0;
    int decimals = -1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && decimals < 0 && count > 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || count == 7) return std::nullopt;
        digits = digits * 10 + static_cast<uint32_t>(c - '0');
        ++count;
        if (decimals >= 0) ++decimals;
    }
    if (count == 0 || decimals == 0) return std::nullopt;
    float v = static_cast<float>(digits) / kPow10[decimals < 0 ? 0 : decimals];
    return negative ? -v : v;
}

bool ReadFloat(std::string_view s, float& v) {
    auto r = ReadShortDecimal(s);
    if (!r) r = tv::ParseFloat(s);
    if (!r) return false;
    v = *r;
    return true;
}

// "(a, b, c)" with exactly N finite components.
template <size_t N>
bool ReadComponents(std::string_view s, std::array<float, N>& out) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    for (size_t i = 0; i < N; ++i) {
        size_t comma = s.find(',');
        bool last = i + 1 == N;
        if (last != (comma == std::string_view::npos)) return false;
        if (!ReadFloat(TrimBlanks(s.substr(0, comma)), out[i])) return false;
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}

bool ReadVector(std::string_view s, tv::Vector3& v) {
    std::array<float, 3> c;
    if (!ReadComponents(s, c)) return false;
    v = {c[0], c[1], c[2]};
    return true;
}

bool ReadQuaternion(std::string_view s, tv::Quaternion& q) {
    std::array<float, 4> c;
    if (!ReadComponents(s, c)) return false;
    q = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadInt(std::string_view s, int32_t& v) {
    auto r = tv::ParseInt32(s);
    if (!r) return false;
    v = *r;
    return true;
}

// Splits at '_' into exactly N fields without allocating; false for any other count.
template <size_t N>
bool SplitExactly(std::string_view s, std::array<std::string_view, N>& out) {
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        size_t p = s.find('_', start);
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
    CRPlayerInfoRecord r;
    bool ok = ReadInt(f[0], r.mHp) && ReadInt(f[1], r.mWeaponType) && ReadInt(f[2], r.mStatus) &&
              ReadVector(f[3], r.mPosition) && ReadQuaternion(f[4], r.mBodyRotation) &&
              ReadQuaternion(f[5], r.mGunRotation) && ReadInt(f[7], r.mTeam) &&
              ReadInt(f[8], r.mConnnectStatus) && ReadVector(f[10], r.mFirePointPos) &&
              ReadInt(f[11], r.mKillNum) && ReadInt(f[12], r.mDeadNum) &&
              ReadFloat(f[13], r.mGameRoundTime) && ReadInt(f[14], r.mActionStatus) &&
              ReadInt(f[15], r.mServerOrClient) && ReadInt(f[16], r.mWinOrLose) &&
              ReadInt(f[17], r.mThemeType) && ReadInt(f[21], r.mGameOverAnimationtType);
    if (!ok) return false;
    r.mId.assign(f[6]);
    r.mNickName.assign(f[9]);
    r.mSkinName.assign("Skin_").append(f[18]);
    r.mCaptainReady = f[19] == "True";
    r.mPilotReady = f[20] == "True";
    *this = std::move(r);
    return true;
}

std::string CRPlayerInfoRecord::ParsePlayerIdFromString(std::string_view str) {
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        size_t p = str.find('_', start);
        if (p == std::string_view::npos) return {};
        start = p + 1;
    }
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
