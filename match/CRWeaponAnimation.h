#pragma once
// Clip names and speeds of a first-person item; no behaviour of its own.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CRWeaponAnimation : public tv::Component {
    TV_COMPONENT(CRWeaponAnimation)
public:
    std::string Idle = "Idle";
    std::string Reload = "Reload";
    std::string Shoot = "Fire";
    std::string TakeIn = "TakeIn";
    std::string TakeOut = "TakeOut";
    float FireAnimationSpeed = 1;
    float TakeInOutSpeed = 1;
    tv::Ref<tv::GameObject> PlayThis;
    tv::Ref<tv::GameObject> player;
    tv::Ref<tv::GameObject> qiang1;
};
