// Writing and reading the match-state text of a full prison (every list at its map size, 40 loose
// props), against the same work done the plain way (ostringstream, std::stod) in the same run.
#include <benchmark/benchmark.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/match_net/BaselineText.h"
#include "frontend/Register.h"
#include "match/CRGameInfo.h"
#include "match/CRProp.h"
#include "match/CRWorldState.h"
#include "match/Register.h"
#include "match_net/CRGameInfoText.h"
#include "match_net/Register.h"
#include "platform/core/Device.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "profile/Profile.h"

namespace {

// Measures turning one fixed prison state into text and back, first on the plain state against
// stream and std::stod functions, then on a device whose scene holds the objects. FullPrison()
// supplies the values throughout: the texts, the read-back checks and the server's loose props all
// come from it. The baseline reader fills lists that already have their sizes, apart from the
// props, which it rebuilds. The device benchmarks reach the game through the mInstance pointers,
// so a PrisonDevice must be built before they are used.
CRGameInfoState FullPrison() {
    CRGameInfoState s;
    // These counts go with the sizes in Receiver(): 26, 26, 10, 24 and 26. The baseline reader
    // fills only entries that exist, so a count changed in one place alone makes the read-back
    // check fail.
    for (int i = 0; i < 26; ++i) s.staticValves.push_back({i % 2, true});
    // The two rules run out of step so that all four pairs occur: i = 0 gives {1, true}, 1 gives
    // {0, false}, 3 gives {1, false} and 4 gives {0, true}.
    for (int i = 0; i < 26; ++i) s.dynamicValves.push_back({i % 3 == 0 ? 1 : 0, i % 4 == 0});
    for (int i = 0; i < 10; ++i) s.ladders.push_back(i % 3 == 0);
    for (int i = 0; i < 24; ++i) s.probBoxs.push_back(i % 5 == 0 ? 1 : 0);
    for (int i = 0; i < 26; ++i) s.doors.push_back(i % 2);
    // Indices run 1, 4, 7 up to 118. Positions have at most two decimals and rotations at most
    // five, the digits the text keeps, so the numbers come back equal after a round trip.
    for (int i = 0; i < 40; ++i)
        s.props.push_back({i * 3 + 1,
                           {-120.25f + 6.5f * static_cast<float>(i), 0.35f, 87.5f - 3.75f * static_cast<float>(i)},
                           1 + i % 6,
                           {0.0f, i % 2 ? -0.70711f : 0.38268f, 0.0f, i % 2 ? 0.70711f : 0.92388f}});
    // Lies above the highest index in use, 118.
    s.PropDynamicIndexCount = 121;
    s.BombOne = true;
    return s;
}

// The receiver's lists before the text: the same map, other values.
CRGameInfoState Receiver() {
    return CRGameInfoState::OfSizes(26, 26, 10, 24, 26);
}

// Writes the separator before each entry but the first, so the static valves begin 0&1_1&1_0&1 and
// an empty list writes nothing.
void BaselineValves(std::ostringstream& o, const std::vector<CRValveSyncState>& v) {
    for (size_t i = 0; i < v.size(); ++i) o << (i ? "_" : "") << v[i].m_Doorvalvestate << '&' << (v[i].isVisible ? 1 : 0);
}
template <class T>
void BaselineInts(std::ostringstream& o, const std::vector<T>& v) {
    // The cast makes an element print as a number whatever its integer type; a one-byte type would
    // otherwise come out as a character.
    for (size_t i = 0; i < v.size(); ++i) o << (i ? "_" : "") << static_cast<int>(v[i]);
}
// Writes eight sections parted by '@': static valves, dynamic valves, ladders, prop boxes, doors,
// props, the index count and the bomb flag. BaselineRead() takes them by position, so the order
// must change in both together.
std::string BaselineWrite(const CRGameInfoState& s) {
    std::ostringstream o;
    // Stays in force for the whole stream and makes setprecision count digits after the point.
    // Without it a precision of 2 would mean two significant digits, and -120.25 would lose its
    // fraction.
    o << std::fixed;
    BaselineValves(o, s.staticValves);
    o << '@';
    BaselineValves(o, s.dynamicValves);
    o << '@';
    BaselineInts(o, s.ladders);
    o << '@';
    BaselineInts(o, s.probBoxs);
    o << '@';
    BaselineInts(o, s.doors);
    o << '@';
    for (size_t i = 0; i < s.props.size(); ++i) {
        const CRPropSyncState& p = s.props[i];
        // Precision sticks to the stream, so it is set twice for each prop: 2 for the position, 5
        // for the rotation. The first prop reads 1&(-120.25, 0.35, 87.50)&1&(0.00000, 0.38268,
        // 0.00000, 0.92388).
        o << (i ? "_" : "") << p.m_DynamicIndex << '&' << std::setprecision(2) << '(' << p.position.x << ", "
          << p.position.y << ", " << p.position.z << ")&" << p.m_Proptype << '&' << std::setprecision(5) << '('
          << p.rotation.x << ", " << p.rotation.y << ", " << p.rotation.z << ", " << p.rotation.w << ')';
    }
    o << '@' << s.PropDynamicIndexCount << '@' << (s.BombOne ? "True" : "False");
    return o.str();
}

using benchbaseline::SplitCopies;
// Cuts off the first and last character, the brackets, then splits at commas. The space left
// before the later numbers does no harm, as std::stod skips leading blanks.
std::vector<float> BaselineComponents(const std::string& s) {
    std::vector<float> out;
    for (const std::string& c : SplitCopies(s.substr(1, s.size() - 2), ',')) out.push_back(static_cast<float>(std::stod(c)));
    return out;
}
void BaselineReadValves(const std::string& section, std::vector<CRValveSyncState>& v) {
    auto e = SplitCopies(section, '_');
    // Stops at the shorter of list and text, so entries the text does not reach keep their old
    // values.
    for (size_t i = 0; i < v.size() && i < e.size(); ++i) {
        auto f = SplitCopies(e[i], '&');
        v[i] = {std::stoi(f[0]), std::stoi(f[1]) == 1};
    }
}
bool BaselineRead(const std::string& text, CRGameInfoState& s) {
    auto sec = SplitCopies(text, '@');
    // A wrong section count is refused before the state is touched. A malformed number further on
    // throws from std::stoi or std::stod instead, with the earlier sections already stored.
    if (sec.size() != 8) return false;
    BaselineReadValves(sec[0], s.staticValves);
    BaselineReadValves(sec[1], s.dynamicValves);
    auto l = SplitCopies(sec[2], '_');
    for (size_t i = 0; i < s.ladders.size() && i < l.size(); ++i) s.ladders[i] = std::stoi(l[i]) == 1;
    auto b = SplitCopies(sec[3], '_');
    for (size_t i = 0; i < s.probBoxs.size() && i < b.size(); ++i) s.probBoxs[i] = std::stoi(b[i]);
    auto d = SplitCopies(sec[4], '_');
    for (size_t i = 0; i < s.doors.size() && i < d.size(); ++i) s.doors[i] = std::stoi(d[i]);
    // The map does not fix the number of loose props, so this list is rebuilt from the text while
    // the ones above are overwritten in place.
    s.props.clear();
    for (const std::string& e : SplitCopies(sec[5], '_')) {
        auto f = SplitCopies(e, '&');
        auto p = BaselineComponents(f[1]);
        auto r = BaselineComponents(f[3]);
        s.props.push_back({std::stoi(f[0]), {p[0], p[1], p[2]}, std::stoi(f[2]), {r[0], r[1], r[2], r[3]}});
    }
    s.PropDynamicIndexCount = std::stoi(sec[6]);
    s.BombOne = sec[7] == "True";
    return true;
}

void BM_WriteGameInfo(benchmark::State& state) {
    const CRGameInfoState s = FullPrison();
    // Declared outside the loop so that its storage can be used again and the writer is not
    // charged for growing a new string each time.
    std::string out;
    for (auto _ : state) {
        out.clear();
        s.AppendGameInfoString(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WriteGameInfo);

// Each iteration builds a new stream and a new string, and their allocations count in the
// baseline's figure.
void BM_WriteGameInfoBaseline(benchmark::State& state) {
    const CRGameInfoState s = FullPrison();
    for (auto _ : state) benchmark::DoNotOptimize(BaselineWrite(s));
}
BENCHMARK(BM_WriteGameInfoBaseline);

void BM_ReadGameInfo(benchmark::State& state) {
    const std::string text = FullPrison().ParseGameInfoToString();
    // One receiver serves all iterations, so only the first read changes values; later ones store
    // the same values again.
    CRGameInfoState r = Receiver();
    for (auto _ : state) benchmark::DoNotOptimize(r.ApplyGameInfoString(text));
    if (!(r == FullPrison())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadGameInfo);

void BM_ReadGameInfoBaseline(benchmark::State& state) {
    const std::string text = FullPrison().ParseGameInfoToString();
    CRGameInfoState r = Receiver();
    for (auto _ : state) benchmark::DoNotOptimize(BaselineRead(text, r));
    if (!(r == FullPrison())) state.SkipWithError("the text did not read back");
}
BENCHMARK(BM_ReadGameInfoBaseline);

// Both writers must produce the same text, or the comparison means nothing.
void BM_GameInfoBaselineAgrees(benchmark::State& state) {
    const CRGameInfoState s = FullPrison();
    // Compared once, ahead of the loop, which only gives the library something to time.
    bool same = BaselineWrite(s) == s.ParseGameInfoToString();
    for (auto _ : state) benchmark::DoNotOptimize(same);
    if (!same) state.SkipWithError("the baseline writes another text");
}
BENCHMARK(BM_GameInfoBaselineAgrees)->Iterations(1);
// ---- the same on a device: a full prison's objects read into the text and written back ----------

nlohmann::json Objects(const char* component, int n, const char* prefix) {
    nlohmann::json list = nlohmann::json::array();
    // Names are numbered from 0, so 26 valves become Valve0 to Valve25, each with the one
    // component.
    for (int i = 0; i < n; ++i)
        list.push_back({{"name", std::string(prefix) + std::to_string(i)}, {"components", {{{"type", component}}}}});
    return list;
}

// The prison's lists at their map sizes; on the server 40 loose props lie about.
struct PrisonDevice {
    explicit PrisonDevice(bool server) : dev(tv::DeviceOptions{}) {
        tv::RegisterPhysicsComponents();
        tv::RegisterRenderComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        // The six prop fields set further down all name this template, so they share one bare
        // object with a CRProp.
        dev.scenes().AddTemplate("Loose", {{"name", "Loose"}, {"components", {{{"type", "CRProp"}}}}});
        nlohmann::json house = {{"name", "Skookum-house1"},
                                {"children", Objects("CRValve", 26, "Valve")}};
        // The doors group goes in after the valves, which keeps the valves as children 0 to 25 of
        // the house.
        house["children"].push_back({{"name", "doors"}, {"children", Objects("CRDoor", 26, "Door")}});
        nlohmann::json scene = {
            {"objects",
             {house,
              {{"name", "ValveStaticBox"}, {"children", Objects("CRValve", 26, "Socket")}},
              {{"name", "LadderStaticBox"}, {"children", Objects("CRLadder", 10, "Ladder")}},
              {{"name", "PropBoxs"}, {"children", Objects("CRPropBox", 24, "Box")}},
              {{"name", "Bomb"}, {"children", {{{"name", "TNT"}, {"components", {{{"type", "MeshRenderer"}}}}}}}},
              {{"name", "GameInfo"},
               {"components",
                {{{"type", "CRWorldState"}},
                 {{"type", "CRGameInfo"}}}}}}}};
        // Reaches CRGameInfo by place: the last object of the scene and the second of its
        // components. Adding an object after GameInfo, or swapping the two components, would set
        // these fields on the wrong one.
        for (const char* field : {"goPropClub", "goPropSword", "goPropBow", "goPropLadder", "goPropValve", "goPropBomb1"})
            scene["objects"].back()["components"][1][field] = {{"template", "Loose"}};
        auto r = dev.scenes().LoadSceneFromJson("CRScene1_1", scene, "bench");
        if (!r.ok()) return;
        dev.Step();
        // A client stops here without loose props; it gets them from the server's text.
        if (!server) return;
        const CRGameInfoState s = FullPrison();
        CRGameInfo& info = *CRGameInfo::mInstance;
        // CreateAPropObj() is given only the type number and the position, so the component's type
        // and the rotation are set by hand before ApplyPropCreate() is called with the finished
        // prop.
        for (const CRPropSyncState& p : s.props) {
            CRProp* prop = info.CreateAPropObj(p.m_Proptype, p.position);
            prop->m_Proptype = static_cast<CRPropType>(p.m_Proptype);
            prop->transform()->SetRotation(p.rotation);
            info.ApplyPropCreate(prop);
        }
        // Matches BombOne in FullPrison().
        info.ApplyBombInstall(true);
    }
    tv::Device dev;
};

void BM_WriteGameInfoOnDevice(benchmark::State& state) {
    PrisonDevice server(true);
    std::string out;
    for (auto _ : state) {
        out.clear();
        CRGameInfo::mInstance->AppendGameInfoString(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Checked after the timing: a server without its 40 props would write a much shorter text and
    // look too fast.
    if (CRWorldState::mInstance->props.size() != 40) state.SkipWithError("the prison has no loose props");
}
BENCHMARK(BM_WriteGameInfoOnDevice);

// A client in step with the server: every prop already there, so each text moves them.
void BM_ApplyGameInfoOnDevice(benchmark::State& state) {
    std::string text;
    {
        // The server lives only inside this block and just its text outlasts it. The client is
        // built afterwards, so mInstance is read again for the client's own object.
        PrisonDevice server(true);
        text = CRGameInfo::mInstance->ParseGameInfoToString();
    }
    PrisonDevice client(false);
    CRGameInfo& info = *CRGameInfo::mInstance;
    // The first text creates the 40 props, which is dearer than moving them, so it is applied
    // before the timing starts.
    info.ApplyGameInfoText(text);
    for (auto _ : state) benchmark::DoNotOptimize(info.ApplyGameInfoText(text));
    if (CRWorldState::mInstance->props.size() != 40) state.SkipWithError("the props did not arrive");
}
BENCHMARK(BM_ApplyGameInfoOnDevice);

}  // namespace

BENCHMARK_MAIN();
