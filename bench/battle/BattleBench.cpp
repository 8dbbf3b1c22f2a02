// One frame of the kill-mode battle with the soldier and 12 bots fighting (logic, bullets, path
// following), against the same scene and bots with every game component switched off; and the
// navigation mesh build of the battle yard, against collecting its colliders alone.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "battle/BattleNavigation.h"
#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "battle/Register.h"
#include "frontend/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace {

void RegisterAll() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
    tv::RegisterAudioComponents();
    tv::RegisterPhysicsComponents();
    tv::RegisterUiComponents();
    tv::RegisterRenderComponents();
    RegisterProfileComponents();
    RegisterFrontendComponents();
    RegisterBattleComponents();
}

const std::set<std::string> kGameTypes = {
    "Game",       "PlayerLogic", "JoyStickController", "Sliderotate",      "Gun",
    "enemyLogic", "BulletEnemy", "BotMover",           "BattleNavigation", "PropLogic",
    "WeaponHud",  "BloodScript", "BloodBarSingle",     "PlayerWeapons",    "Animation"};

// The yard with the soldier and 12 bots, one second in so that the mesh is built and bots walk.
void SetUpBattle(tv::Device& dev, bool withGame) {
    (void)dev.scenes().LoadSceneNow("FreeRun");
    dev.Step();
    // The opening two and ten more.
    Game::mInstance->enemyBotNum = 12;
    for (int i = 0; i < 10; ++i) {
        tv::GameObject* spawn = tv::Find("EnemyPositionBloodMap/EnemyPosition" + std::to_string(i % 8 + 1));
        tv::Instantiate(tv::LoadResource("Enemy" + std::to_string(i % 4 + 1)),
                        spawn->transform()->position() + tv::Vector3{0, 0, i >= 8 ? 2.0f : 0.0f},
                        tv::Quaternion::Identity());
    }
    if (!withGame) {
        std::vector<tv::Transform*> stack;
        for (tv::GameObject* r : dev.world().Roots()) stack.push_back(r->transform());
        while (!stack.empty()) {
            tv::Transform* t = stack.back();
            stack.pop_back();
            for (auto& c : t->gameObject()->components())
                if (kGameTypes.count(c->Type().name)) c->SetEnabled(false);
            for (tv::Transform* ch : t->children()) stack.push_back(ch);
        }
    }
    dev.RunSeconds(1);
}

void KeepFighting() {
    if (PlayerLogic* p = PlayerLogic::mInstance.get()) {
        p->blood = 100;
        p->PeopleNum = 10;
    }
}

void BM_BattleFrame(benchmark::State& state) {
    RegisterAll();
    tv::Device dev;
    bool withGame = state.range(0) == 1;
    SetUpBattle(dev, withGame);
    for (auto _ : state) {
        KeepFighting();
        dev.Step();
    }
    state.SetLabel(withGame ? "12 bots fighting" : "baseline: no game components");
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuild(benchmark::State& state) {
    RegisterAll();
    tv::Device dev;
    (void)dev.scenes().LoadSceneNow("FreeRun");
    dev.Step();
    bool build = state.range(0) == 1;
    for (auto _ : state) {
        tv::nav::NavGeometry g = tv::nav::CollectStaticColliders(1);
        if (build) benchmark::DoNotOptimize(tv::nav::NavMesh::Build(g));
        benchmark::DoNotOptimize(g);
    }
    state.SetLabel(build ? "collect and build" : "baseline: collect the colliders");
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
