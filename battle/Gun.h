#pragma once
// Hides the rocket ("qiang_5_1") or grenade ("qiang_6") model after a shot, and shows it again
// while rounds are left.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Gun : public tv::Component {
    TV_COMPONENT(Gun)
public:
    tv::Ref<tv::GameObject> qiang_5_1, qiang_6;
    // `i`: the rounds left when the shot went.
    void RPGLanucherEffect(int32_t i);
    void GrenadeEffect(int32_t i);
    tv::Routine showLater(tv::Ref<tv::GameObject> model, float seconds);
};
