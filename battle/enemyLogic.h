#pragma once
// A bot soldier: picks a target, keeps its upper body on its line of fire, fires bullets at an
// irregular cadence, takes damage from bullets and blasts, runs for cover when badly hurt and dies.
// Its movement is the bot's `BotMover`, which walks to `target`.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

class enemyLogic : public tv::Component {
    TV_COMPONENT(enemyLogic)
public:
    static inline thread_local tv::Ref<enemyLogic> mInstance;  // the most recently created bot

    tv::Ref<tv::Transform> firePoint;  // "FirePoint"
    tv::TemplateRef bullet;
    int32_t blood = 100;
    tv::Ref<tv::Transform> target;
    tv::Ref<tv::Transform> muzzleFlash;     // "FirePoint/MuzzleFlash"
    tv::Ref<tv::Transform> enemyAnimation;  // "EnemyAnimation": clips "walkway" and "dead"
    bool bDead = false;
    bool bEscape = false;
    int32_t ctrl = 0;  // 1 once a cover position is chosen
    bool bTargetIsPlayer = false;
    bool bFindNewTarget = true;
    // Team mode: the picked opponent's place in its tag's list, 100 for the player.
    int32_t intRandomNum = 0;
    tv::Ref<tv::GameObject> audioEnemyDie, audioBulletHit, audioBotFire;
    // Fire period in frames, [low, high) per row: Enemy1..Enemy4, Friend.
    std::array<std::array<int32_t, 2>, 5> shootRate{};
    int32_t shootWallNum = 0;
    tv::Ref<tv::Transform> LauncherBullet;  // Enemy4's visible rocket

    static constexpr int32_t kPlayerPick = 100;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ReceiveDamage(int32_t damageBlood);
    void decreaseBlood(int32_t nblood);
    void setAnotherTarget(tv::GameObject* go);
    void AddShootWallNum(int32_t num) { shootWallNum += num; }
    void ResetShootWallNum() { shootWallNum = 0; }
    int32_t GetShootWallNum() const { return shootWallNum; }
    int32_t getBlood() const { return blood; }
    // Fifteen bullets into walls: give up the current target for the nearest opponent in sight.
    void GiveUpTarget();

    // The fire period of this bot for one frame, drawn from its row.
    int32_t DrawFirePeriod();
    bool isFriend() const;

    tv::Routine flashMuzzle();
    tv::Routine hideRocket();

private:
    void PickOpponent();
    bool TeamTargetChoice();
    void Fire();
    void Die();
    tv::Transform* upperBody_ = nullptr;
};
