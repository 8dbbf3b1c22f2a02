// Writing and reading the player-state text, against the same work done the plain way
// (ostringstream with fixed precision, std::stod) in the same run.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bench/match_net/BaselineText.h"
#include "match_net/CRPlayerInfo.h"

namespace {

// Times the record's own writer and reader on one sample player, next to stream and std::stod
// versions of the same text, and the call that takes only the id. The text is 22 fields parted by
// '_', which BaselineWrite() and BaselineRead() must keep in the same order. The read benchmarks
// compare their last result with a fresh sample after the loop, so a reader that loses a field is
// reported as an error.
CRPlayerInfoRecord Sample() {
    // The name may hold a space but no '_', which would split it into two fields.
    CRPlayerInfoRecord r("7", "Big Al");
    r.mHp = 85;
    r.mWeaponType = 3;
    // The sample's positions and time have at most two decimals and its rotations at most five, so
    // rounding in the text loses nothing and the read-back check can ask for equality.
    r.mPosition = {-12.5f, 1.25f, 103.75f};
    r.mBodyRotation = {0.0f, -0.70711f, 0.0f, 0.70711f};
    r.mGunRotation = {0.1f, 0.2f, 0.3f, 0.9f};
    r.mTeam = 2;
    r.mConnnectStatus = 5;
    r.mFirePointPos = {-1.5f, 2.0f, 3.25f};
    r.mGameRoundTime = 173.25f;
    r.mActionStatus = 3;
    r.mSkinName = "Skin_12";
    r.mCaptainReady = true;
    return r;
}

// The baseline writer: the same text through a stream.
void StreamVector(std::ostringstream& o, const tv::Vector3& v) {
    // Precision stays set on the stream, so both helpers set their own: 2 digits here, 5 for
    // rotations. With fixed on, the sample's position becomes (-12.50, 1.25, 103.75).
    o << std::setprecision(2) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
void StreamQuaternion(std::ostringstream& o, const tv::Quaternion& q) {
    o << std::setprecision(5) << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::string BaselineWrite(const CRPlayerInfoRecord& r) {
    std::ostringstream o;
    o << std::fixed << r.mHp << '_' << r.mWeaponType << '_' << r.mStatus << '_';
    StreamVector(o, r.mPosition);
    o << '_';
    StreamQuaternion(o, r.mBodyRotation);
    o << '_';
    StreamQuaternion(o, r.mGunRotation);
    o << '_' << r.mId << '_' << r.mTeam << '_' << r.mConnnectStatus << '_' << r.mNickName << '_';
    StreamVector(o, r.mFirePointPos);
    // The skin goes out without its prefix, because "Skin_12" holds the separator itself: find
    // gives 4, so the text from 5 on, "12", is written. A name without '_' goes out whole, since
    // npos + 1 wraps to 0.
    o << '_' << r.mKillNum << '_' << r.mDeadNum << '_' << std::setprecision(2) << r.mGameRoundTime << '_'
      << r.mActionStatus << '_' << r.mServerOrClient << '_' << r.mWinOrLose << '_' << r.mThemeType << '_'
      << r.mSkinName.substr(r.mSkinName.find('_') + 1) << '_' << (r.mCaptainReady ? "True" : "False") << '_'
      << (r.mPilotReady ? "True" : "False") << '_' << r.mGameOverAnimationtType;
    return o.str();
}

// The baseline reader: split into strings, std::stoi and std::stod per field.
using benchbaseline::SplitCopies;
// N comes from the array passed in: 3 for a position, 4 for a rotation. Missing parts leave their
// elements as they were and surplus ones are ignored.
template <size_t N>
void BaselineComponents(const std::string& s, float (&out)[N]) {
    auto parts = SplitCopies(s.substr(1, s.size() - 2), ',');
    for (size_t i = 0; i < N && i < parts.size(); ++i) out[i] = static_cast<float>(std::stod(parts[i]));
}
bool BaselineRead(const std::string& s, CRPlayerInfoRecord& r) {
    auto f = SplitCopies(s, '_');
    // Refuses the text before the record is touched. A nickname with one '_' in it would give 23
    // fields and end here.
    if (f.size() != 22) return false;
    r.mHp = std::stoi(f[0]);
    r.mWeaponType = std::stoi(f[1]);
    r.mStatus = std::stoi(f[2]);
    // Both arrays are used twice, so each result is copied into the record before the next text is
    // cut.
    float v[3], q[4];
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
    r.mActionStatus = std::stoi(f[14]);
    r.mServerOrClient = std::stoi(f[15]);
    r.mWinOrLose = std::stoi(f[16]);
    r.mThemeType = std::stoi(f[17]);
    // Puts back the prefix the writer left off, so "12" becomes "Skin_12" again.
    r.mSkinName = "Skin_" + f[18];
    r.mCaptainReady = f[19] == "True";
    r.mPilotReady = f[20] == "True";
    r.mGameOverAnimationtType = std::stoi(f[21]);
    return true;
}

void BM_WritePlayerState(benchmark::State& state) {
    CRPlayerInfoRecord r = Sample();
    // The new string made in each iteration is part of the cost, as it is in the baseline.
    for (auto _ : state) benchmark::DoNotOptimize(r.ParsePlayerInfoToString());
}
BENCHMARK(BM_WritePlayerState);

void BM_WritePlayerStateBaseline(benchmark::State& state) {
    CRPlayerInfoRecord r = Sample();
    for (auto _ : state) benchmark::DoNotOptimize(BaselineWrite(r));
}
BENCHMARK(BM_WritePlayerStateBaseline);

void BM_ReadPlayerState(benchmark::State& state) {
    const std::string text = Sample().ParsePlayerInfoToString();
    CRPlayerInfoRecord r;
    for (auto _ : state) benchmark::DoNotOptimize(r.ParseStringToPlayerInfo(text));
    // Stands outside the loop, so the comparison and the fresh sample are not timed.
    if (!(r == Sample())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadPlayerState);

void BM_ReadPlayerStateBaseline(benchmark::State& state) {
    const std::string text = Sample().ParsePlayerInfoToString();
    CRPlayerInfoRecord r;
    for (auto _ : state) benchmark::DoNotOptimize(BaselineRead(text, r));
    if (!(r == Sample())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadPlayerStateBaseline);

// Uses the same full text as the readers, where the id is the seventh field, so the figure shows
// what is saved when the other fields are not needed.
void BM_PlayerIdFromString(benchmark::State& state) {
    const std::string text = Sample().ParsePlayerInfoToString();
    for (auto _ : state) benchmark::DoNotOptimize(CRPlayerInfoRecord::ParsePlayerIdFromString(text));
}
BENCHMARK(BM_PlayerIdFromString);

// Both writers must produce the same text, or the comparison means nothing.
void BM_BaselineAgrees(benchmark::State& state) {
    CRPlayerInfoRecord r = Sample();
    // Worked out before the loop; the single timed iteration only carries the result.
    bool same = BaselineWrite(r) == r.ParsePlayerInfoToString();
    for (auto _ : state) benchmark::DoNotOptimize(same);
    if (!same) state.SkipWithError("the baseline writes another text");
}
BENCHMARK(BM_BaselineAgrees)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
