// Writing and reading the team battle's soldier record, against the same work done the plain way
// (ostringstream with fixed precision, std::stod) in the same run.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "team_net/PlayerInfo.h"

namespace {

// Each value fits the decimals its field is written with, two for positions and the round time and
// five for rotations, so the text reads back to an equal record. A value like 1.234 in a position
// would fail the checks below. The nickname has no underscore, as that separates the fields.
PlayerInfo Sample() {
    PlayerInfo r("7", "Big Al");
    r.mHp = 85;
    r.mWeaponType = 5;
    r.mStatus = 3;
    r.mPosition = {-12.5f, 1.25f, 103.75f};
    r.mBodyRotation = {0.0f, -0.70711f, 0.0f, 0.70711f};
    r.mGunRotation = {0.1f, 0.2f, 0.3f, 0.9f};
    r.mTeam = 2;
    r.mConnnectStatus = 5;
    r.mFirePointPos = {-1.5f, 2.0f, 3.25f};
    r.mKillNum = 12;
    r.mDeadNum = 4;
    r.mGameRoundTime = 173.25f;
    r.mGunLv_MP5KA4 = 2;
    return r;
}

// Relies on the caller having set std::fixed, which makes the precision count decimals: the sample
// position becomes (-12.50, 1.25, 103.75).
void StreamVector(std::ostringstream& o, const tv::Vector3& v) {
    o << std::setprecision(2) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
void StreamQuaternion(std::ostringstream& o, const tv::Quaternion& q) {
    o << std::setprecision(5) << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
// Writes 18 fields joined by underscores, in the order BaselineRead takes them. The precision set
// by a helper stays on the stream, so the round time sets its own again.
std::string BaselineWrite(const PlayerInfo& r) {
    std::ostringstream o;
    o << std::fixed << r.mHp << '_' << r.mWeaponType << '_' << r.mStatus << '_';
    StreamVector(o, r.mPosition);
    o << '_';
    StreamQuaternion(o, r.mBodyRotation);
    o << '_';
    StreamQuaternion(o, r.mGunRotation);
    o << '_' << r.mId << '_' << r.mTeam << '_' << r.mConnnectStatus << '_' << r.mNickName << '_';
    StreamVector(o, r.mFirePointPos);
    o << '_' << r.mKillNum << '_' << r.mDeadNum << '_' << std::setprecision(2) << r.mGameRoundTime << '_'
      << r.mGunLv_MP5KA4 << '_' << r.mGunLv_STW25 << '_' << r.mGunLv_Deagle << '_' << r.mGunLv_M87T;
    return o.str();
}

// Each part is copied into its own string, the plain way being measured. getline yields nothing
// after a final separator, so that empty field is added by hand: "a_b_" gives "a", "b" and an
// empty string. Empty input gives no parts.
std::vector<std::string> SplitCopies(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}
// N comes from the array passed, 3 for a vector and 4 for a quaternion. The text must have its two
// brackets, which are cut off unchecked. std::stod skips the space after each comma. With too few
// parts the remaining elements keep their old values.
template <size_t N>
void BaselineComponents(const std::string& s, float (&out)[N]) {
    auto parts = SplitCopies(s.substr(1, s.size() - 2), ',');
    for (size_t i = 0; i < N && i < parts.size(); ++i) out[i] = static_cast<float>(std::stod(parts[i]));
}
// Returns false and leaves r untouched unless there are exactly 18 fields, so a nickname with an
// underscore is refused. A field that is not a number makes std::stoi or std::stod throw instead.
bool BaselineRead(const std::string& s, PlayerInfo& r) {
    auto f = SplitCopies(s, '_');
    if (f.size() != 18) return false;
    float v[3], q[4];
    r.mHp = std::stoi(f[0]);
    r.mWeaponType = std::stoi(f[1]);
    r.mStatus = std::stoi(f[2]);
    BaselineComponents(f[3], v);
    r.mPosition = {v[0], v[1], v[2]};
    BaselineComponents(f[4], q);
    r.mBodyRotation = {q[0], q[1], q[2], q[3]};
    BaselineComponents(f[5], q);
    r.mGunRotation = {q[0], q[1], q[2], q[3]};
    r.mId = f[6];
    r.mTeam = std::stoi(f[7]);
    r.mConnnectStatus = std::stoi(f[8]);
    r.mNickName = f[9];
    BaselineComponents(f[10], v);
    r.mFirePointPos = {v[0], v[1], v[2]};
    r.mKillNum = std::stoi(f[11]);
    r.mDeadNum = std::stoi(f[12]);
    r.mGameRoundTime = static_cast<float>(std::stod(f[13]));
    r.mGunLv_MP5KA4 = std::stoi(f[14]);
    r.mGunLv_STW25 = std::stoi(f[15]);
    r.mGunLv_Deagle = std::stoi(f[16]);
    r.mGunLv_M87T = std::stoi(f[17]);
    return true;
}

void BM_WriteSoldierRecord(benchmark::State& state) {
    PlayerInfo r = Sample();
    std::string out;
    for (auto _ : state) {
        // Clearing normally keeps the string's storage, so after the first pass the append needs
        // no new allocation. The baseline builds a new stream and string each time.
        out.clear();
        r.AppendPlayerInfoString(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteSoldierRecord);

void BM_WriteSoldierRecordBaseline(benchmark::State& state) {
    PlayerInfo r = Sample();
    for (auto _ : state) benchmark::DoNotOptimize(BaselineWrite(r));
}
BENCHMARK(BM_WriteSoldierRecordBaseline);

void BM_ReadSoldierRecord(benchmark::State& state) {
    // The text is made once, outside the timing, and each pass overwrites the same record.
    const std::string text = Sample().ParsePlayerInfoToString();
    PlayerInfo r;
    for (auto _ : state) benchmark::DoNotOptimize(r.ParseStringToPlayerInfo(text));
    // Checked after the loop, so it costs no measured time but still marks a reader that was fast
    // and wrong.
    if (!(r == Sample())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadSoldierRecord);

void BM_ReadSoldierRecordBaseline(benchmark::State& state) {
    // The baseline reads the text of the record's own writer, so both readers are given the same
    // input.
    const std::string text = Sample().ParsePlayerInfoToString();
    PlayerInfo r;
    for (auto _ : state) benchmark::DoNotOptimize(BaselineRead(text, r));
    if (!(r == Sample())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadSoldierRecordBaseline);

// Both writers must produce the same text, or the comparison means nothing.
void BM_BaselineAgrees(benchmark::State& state) {
    PlayerInfo r = Sample();
    bool same = BaselineWrite(r) == r.ParsePlayerInfoToString();
    for (auto _ : state) benchmark::DoNotOptimize(same);
    if (!same) state.SkipWithError("the baseline writes another text");
}
// A check and not a measurement, so one pass is enough. The comparison is made before the loop.
BENCHMARK(BM_BaselineAgrees)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
