#pragma once
// The floating health bar and name over a networked soldier of the team battle; the soldier is
// read through the battle's net link, so without a session the bar stays as it is.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BloodBar : public tv::Component {
    TV_COMPONENT(BloodBar)
public:
    static inline thread_local tv::Ref<BloodBar> mInstance;
    float m_totalNum = 100;
    float m_blood = 100;
    tv::Ref<tv::Transform> looktTarget;
    tv::Ref<tv::Transform> mBloodTransform;
    tv::Ref<tv::Transform> mNameTransform;  // carries the 3D text

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // "Nil", "Cop" or "Robber" for team 0, 1, 2.
    static const char* TeamName(int32_t team);
};
