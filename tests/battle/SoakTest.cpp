// Ten minutes of game time of the kill-mode battle with an autopilot soldier.
#include <malloc.h>

#include "tests/battle/Fixture.h"

#include "battle/BotMover.h"
#include "battle/PlayerWeapons.h"
#include "battle/enemyLogic.h"
#include "frontend/UIMenuDirector.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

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
        // Closes in on far bots, along the ground.
        if (auto* cc = gameObject()->GetComponent<tv::CharacterController>(); cc && bestD > 10) {
            tv::Vector3 step = tv::Vector3{to.x, 0, to.z}.Normalized() * (5 * tv::GameTime().deltaTime());
            cc->Move(step + tv::Vector3{0, -0.5f, 0});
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
    // Holds the fire key for the whole run, as a keyboard player would.
    tv::Input::Of(dev).InjectKey("f", true);
    std::vector<std::string> errors;
    dev.log().SetSink([&](tv::LogLevel level, std::string_view text) {
        if (level == tv::LogLevel::Error) errors.emplace_back(text);
    });
    int deaths = 0, rounds = 0;
    size_t early = 0;
    float stillest = 0;
    int insideWalls = 0;
    for (int second = 1; second <= 600; ++second) {
        if (!player().gameObject()->GetComponent<SoakPilot>())
            player().gameObject()->AddComponent<SoakPilot>();
        dev.RunSeconds(1);
        for (BotMover* m : dev.world().FindObjectsOfType<BotMover>()) {
            stillest = std::max(stillest, m->stillSeconds());
            // No bot ever stands inside a wall, a house or a crate.
            tv::Vector3 waist = m->transform()->position() + tv::Vector3{0, 0.5f, 0};
            for (const char* tag : {"City", "City2"})
                for (tv::GameObject* wall : tv::FindGameObjectsWithTag(tag))
                    if (auto* c = wall->GetComponent<tv::BoxCollider>(); c && c->bounds().Contains(waist))
                        ++insideWalls;
        }
        // Game over: the player presses restart and fights on in a fresh battle.
        if (game().PauseState && player().bDied) {
            deaths += player().deadNum;
            ++rounds;
            UIMenuDirector::mInstance->GenGameResartEvent();
            dev.Step();
        }
        if (second == 60) early = HeapInUse();
    }
    size_t late = HeapInUse();
    deaths += player().deadNum;
    // Kills of the closed rounds are in the record; the running round's are on the controller.
    int kills = dev.prefs().GetInt("KillModeTotalKilling", 0) + game().IKillEnemyNum;
    EXPECT_GT(kills, 0);
    EXPECT_GT(deaths, 0);
    EXPECT_LT(stillest, 2.0f);
    EXPECT_EQ(insideWalls, 0);
    std::printf("soak: %d kills, %d deaths, %d rounds over, bots still at most %.2f s\n", kills, deaths,
                rounds, stillest);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Bots and bullets come and go; what is alive at the end may differ a little from the start.
    EXPECT_LT(late, early + early / 4 + (1u << 20));
}

}  // namespace
}  // namespace battletest
