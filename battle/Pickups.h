#pragma once
// Ammunition pick-ups: `PropLogic` drops one at a random one of four places every 15 s and takes
// it away 30 s later; `AmmoPickup` on the pick-up refills the soldier's reserves when walked into.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class PropLogic : public tv::Component {
    TV_COMPONENT(PropLogic)
public:
    tv::Ref<tv::Transform> go1Position, go2Position, go3Position, go4Position;
    tv::TemplateRef goPropBullet;
    float mOldTime = 0, mCurTime = 0;  // game seconds

    void Start() override;
    void Update() override;
};

class AmmoPickup : public tv::Component {
    TV_COMPONENT(AmmoPickup)
public:
    void OnTriggerEnter(tv::Collider* other) override;
};
