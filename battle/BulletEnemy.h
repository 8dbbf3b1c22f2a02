#pragma once
// A bot's bullet: flies straight at 20 units a second for at most 20 s, hurts by its shooter's
// type, turns a hit bot on its shooter, and counts the shooter's bullets that end in walls.
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class BulletEnemy : public tv::Component {
    TV_COMPONENT(BulletEnemy)
public:
    float life = 20;  // seconds left
    tv::Ref<tv::GameObject> theTarget;
    std::string theParent;  // the shooter's tag
    tv::Ref<tv::GameObject> theParentObject;
    // Damage per hit, [low, high) per row: Enemy1..Enemy4, Friend.
    std::array<std::array<int32_t, 2>, 5> shootPowerRange{};
    // Metres of aim error per 10 m to the target, drawn per bullet; 0 aims dead on.
    float aimError = 0;

    static constexpr float kSpeed = 20;
    static constexpr int32_t kWallHitsToGiveUp = 15;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(tv::Collider* other) override;

    void SetTarget(tv::GameObject* newTarget) { theTarget = newTarget; }
    void SetParent(const std::string& strParent) { theParent = strParent; }
    void SetParentObject(tv::GameObject* go) { theParentObject = go; }
    // This hit's damage, from the shooter's row (25 without a shooter).
    int32_t DrawDamage();
};
