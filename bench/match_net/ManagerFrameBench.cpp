// One session-manager frame with all 20 slots occupied (records arrive and are parsed, slots and
// avatars updated, the clock combined, results checked), against parsing the same 20 records alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"

namespace {

// Makes twenty record texts once and feeds them to bare records or to a session manager on a
// device, so the two figures differ by what the manager does beyond parsing. In the manager's case
// the texts go in through OnOtherPlayersInfo() and Update() then runs once. The scene, the local
// player's values and two untimed frames have to come before the loop.
std::vector<std::string> Records() {
    std::vector<std::string> texts;
    // Ids start at 2 because the local player is given 1 below. The frame code relies on this when
    // it passes i + 2 as the id: texts[0] belongs to 2 and texts[19] to 21.
    for (int id = 2; id <= 21; ++id) {
        CRPlayerInfoRecord r(std::to_string(id), "Player " + std::to_string(id));
        r.mHp = 80 + id;
        r.mPosition = {1.5f * id, 1.0f, -2.25f * id};
        r.mBodyRotation = {0.0f, -0.70711f, 0.0f, 0.70711f};
        r.mTeam = 2;
        r.mConnnectStatus = 5;
        r.mGameRoundTime = 100.0f + id;
        // Gives each record its own skin, from Skin_3 for id 2 to Skin_22 for id 21.
        r.mSkinName = "Skin_" + std::to_string(id % 28 + 1);
        texts.push_back(r.ParsePlayerInfoToString());
    }
    return texts;
}

void BM_ParseTwentyRecords(benchmark::State& state) {
    auto texts = Records();
    std::vector<CRPlayerInfoRecord> records(texts.size());
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) benchmark::DoNotOptimize(records[i].ParseStringToPlayerInfo(texts[i]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ParseTwentyRecords);

void BM_ManagerFrameTwentySlots(benchmark::State& state) {
    tv::RegisterUiComponents();
    RegisterMatchNetComponents();
    tv::Device dev;
    for (const char* name : {"BenchCop", "BenchRobber"})
        dev.scenes().AddTemplate(name, {{"name", name}, {"components", {{{"type", "CRPlayerInfo"}}}}});
    auto scene = nlohmann::json::parse(R"json({"objects": [
        {"name": "ExampleCharacter", "components": [{"type": "CRPlayerInfo"}]},
        {"name": "CRMultiplayerManager", "components": [{"type": "CRMultiplayerManager", "multiplayerMode": 1,
          "myPlayerObj": {"ref": "ExampleCharacter"},
          "copTemplate": {"template": "BenchCop"}, "robberTemplate": {"template": "BenchRobber"}}]}]})json");
    if (!dev.scenes().LoadSceneFromJson("CRScene1_1", scene, "bench").ok()) return state.SkipWithError("scene");
    dev.Step();
    CRMultiplayerManager& mgr = *CRMultiplayerManager::mInstance;
    CRPlayerInfo& me = *mgr.myPlayerInfo;
    me.mId = "1";
    me.mTeam = 2;
    me.mConnnectStatus = 5;
    mgr.mEDoorOpenOrClose = 1;
    auto texts = Records();
    auto frame = [&] {
        for (size_t i = 0; i < texts.size(); ++i) mgr.OnOtherPlayersInfo(texts[i], static_cast<int32_t>(i + 2));
        // Called directly instead of stepping the device, so the figure leaves out the rest of the
        // device's frame.
        mgr.Update();
    };
    frame();
    frame();  // the avatars exist from here on
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ManagerFrameTwentySlots);

}  // namespace
