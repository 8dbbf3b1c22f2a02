#pragma once
// The floating health bar over a bot: follows the parent bot's blood (never below 0).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class enemyLogic;

class BloodBarSingle : public tv::Component {
    TV_COMPONENT(BloodBarSingle)
public:
    static inline thread_local tv::Ref<BloodBarSingle> mInstance;
    float m_totalNum = 100;
    float m_blood = 100;
    tv::Ref<tv::Transform> looktTarget;
    tv::Ref<tv::Transform> mBloodTransform;  // the unit-wide fill
    tv::Ref<enemyLogic> myEnemyLogic;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
