#pragma once
// Ammunition pick-ups: one drops at a random one of four places every 15 s of game time and goes
// 30 s later.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class PropLogic : public tv::Component {
    TV_COMPONENT(PropLogic)
public:
    tv::Ref<tv::Transform> go1Position, go2Position, go3Position, go4Position;
    tv::TemplateRef goPropBullet;
    float mOldTime = 0, mCurTime = 0;  // game seconds since the scene loaded

    void Start() override;
    void Update() override;
};
