// One frame of a prison-map device: the local player (life, movement, hands) and 7 remote avatars
// following records that change every frame, plus one ray from the centre of the view; against the
// same frame with every game component switched off.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frontend/Register.h"
#include "match/CRInput.h"
#include "match/CRPlayer.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace {

struct Match {
    tv::Device dev;
    std::vector<CRPlayerInfo*> records;

    explicit Match(bool gameOn) {
        RegisterPrisonSceneComponents();
        tv::UIEventSystem::Of(dev);
        if (!dev.scenes().LoadSceneNow("CRPlayerTest").ok()) return;
        dev.Step();
        CRMultiplayerManager::mInstance->mEDoorOpenOrClose = 1;
        // The scene's cop and robber plus five robbers more, as the session manager clones them.
        for (int i = 0; i < 5; ++i) {
            tv::GameObject* a = tv::Instantiate(tv::LoadResource("RobberAvatar"));
            auto* info = a->GetComponent<CRPlayerInfo>();
            info->mId = std::to_string(4 + i);
            info->mTeam = 2;
            info->mNickName = "Robber" + std::to_string(i);
            info->mHp = 60 + i;
        }
        dev.StepFrames(3);
        for (CRPlayerInfo* info : tv::CurrentWorld().FindObjectsOfType<CRPlayerInfo>())
            if (info->gameObject()->name() != "ExampleCharacter") records.push_back(info);
        if (!gameOn)
            for (tv::GameObject* root : tv::CurrentWorld().Roots()) SwitchOffGame(root->transform());
    }

    static void SwitchOffGame(tv::Transform* t) {
        for (auto& c : t->gameObject()->components())
            if (c->Type().name.rfind("CR", 0) == 0) c->SetEnabled(false);
        for (tv::Transform* child : t->children()) SwitchOffGame(child);
    }

    void Frame(int64_t n) {
        // What the session manager copies into the avatars between frames.
        const float t = static_cast<float>(n % 600) * 0.01f;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i]->mPosition = {static_cast<float>(i) - 3.0f + t * 0.1f, 1.0f, 4.0f + t * 0.05f};
            records[i]->mActionStatus = static_cast<int32_t>((n / 30 + i) % 3);
            records[i]->mWeaponType = static_cast<int32_t>((n / 120 + i) % 7);
        }
        if (CRInput* in = CRInput::mInstance.get()) in->m_bFire = (n % 20) == 0;
        dev.Step();
        // The one query a frame of the use and highlight rays.
        tv::Camera* cam = tv::Camera::main();
        tv::RaycastHit hit;
        if (cam) {
            tv::Transform* view = cam->transform();
            benchmark::DoNotOptimize(tv::Physics::Raycast(cam->ScreenCenterOnNearPlane(), view->forward(), 3, hit));
        }
    }
};

void Run(benchmark::State& state, bool gameOn) {
    Match m(gameOn);
    int64_t n = 0;
    for (auto _ : state) m.Frame(n++);
    state.counters["avatars"] = static_cast<double>(m.records.size());
}

void BM_FrameWithoutGameComponents(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_FrameWithoutGameComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWithPlayerAndSevenAvatars(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FrameWithPlayerAndSevenAvatars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
