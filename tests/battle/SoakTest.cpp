// Ten minutes of game time of the kill-mode battle with an autopilot soldier.
#include <malloc.h>

#include "tests/battle/Fixture.h"

#include "battle/PlayerWeapons.h"
#include "platform/input/Input.h"
#include "battle/enemyLogic.h"

namespace battletest {
namespace {

// Turns to the nearest bot, walks toward it and fires while it is in front.
class SoakPilot : public tv::Component {
    TV_COMPONENT(SoakPilot)
public:
    void Update() override {
        PlayerLogic* p = PlayerLogic::mInstance.get();
        PlayerWeapons* w = PlayerWeapons::mInstance.get();
        if (!p || !w || p->bDied) return;
        tv::Vector3 me = transform()->position();
        tv::GameObject* best = nullptr;
        float bestD = 1e9f;
        for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) {
            float d = tv::Distance(e->transform()->position(), me);
            if (d < bestD && !e->GetComponent<enemyLogic>()->bDead) best = e, bestD = d;
        }
        if (!best) return;
        tv::Vector3 to = best->transform()->position() + tv::Vector3{0, 1.2f, 0} - me;
        transform()->SetRotation(tv::Quaternion::LookRotation({to.x, 0, to.z}));
        if (tv::GameObject* look = tv::Find("LookObject")) {
            float flat = std::sqrt(to.x * to.x + to.z * to.z);
            look->transform()->SetLocalEulerAngles({-std::atan2(to.y - 0.7f, flat) * 57.29578f, 0, 0});
        }
    }
};
TV_DEFINE_COMPONENT(SoakPilot)
void SoakPilot::Describe(tv::TypeBuilder<SoakPilot>&) {}

class BattleSoakTest : public BattleSceneTest {};

size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks;
}

TEST_F(BattleSoakTest, TenMinutesOfKillModeEndWithKillsOnBothSidesAndFlatMemory) {
    tv::RegisterComponent<SoakPilot>();
    Load("FreeRun");
    player().gameObject()->AddComponent<SoakPilot>();
    // Holds the fire key for the whole run, as a keyboard player would.
    tv::Input::Of(dev).InjectKey("f", true);
    std::vector<std::string> errors;
    dev.log().SetSink([&](tv::LogLevel level, std::string_view text) {
        if (level == tv::LogLevel::Error) errors.emplace_back(text);
    });
    dev.RunSeconds(60);
    size_t early = HeapInUse();
    dev.RunSeconds(540);
    size_t late = HeapInUse();
    EXPECT_GT(game().IKillEnemyNum, 0);
    EXPECT_GT(player().deadNum, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Bots and bullets come and go; what is alive at the end may differ a little from the start.
    EXPECT_LT(late, early + early / 4 + (1u << 20));
}

}  // namespace
}  // namespace battletest
