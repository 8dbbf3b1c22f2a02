#pragma once
// On an ammunition pick-up: the soldier walking into it gets every reserve refilled.
#include "platform/core/Component.h"

class AmmoPickup : public tv::Component {
    TV_COMPONENT(AmmoPickup)
public:
    void OnTriggerEnter(tv::Collider* other) override;
};
