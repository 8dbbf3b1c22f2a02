#pragma once
// The end-of-round camera shots: "BoatCamera" follows the ship as it sails off, "BombCamera" shows
// the burning jail. Each acts only while its camera is switched on.
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CRGameOverAnimation : public tv::Component {
    TV_COMPONENT(CRGameOverAnimation)
public:
    static constexpr float kBoatCameraSpeed = 4.0f;  // world units per second along x

    tv::Ref<tv::Camera> m_AnimationCamera;
    tv::Ref<tv::GameObject> m_FireEffect;

    void Start() override;
    void Update() override;
};
