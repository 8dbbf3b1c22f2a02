/*
 * Plays a closing shot picked by the name of the object it sits on, and does nothing under other
 * names.
 */
#include "match/CRGameOverAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRGameOverAnimation)
void CRGameOverAnimation::Describe(tv::TypeBuilder<CRGameOverAnimation>& t) {
    t.Field("m_FireEffect", &CRGameOverAnimation::m_FireEffect);
}

void CRGameOverAnimation::Start() {
    m_AnimationCamera = gameObject()->GetComponent<tv::Camera>();
}

void CRGameOverAnimation::Update() {
    tv::Camera* camera = m_AnimationCamera.get();
    if (!camera || !camera->enabled()) return;
    if (name() == "BoatCamera") {
        tv::Vector3 p = transform()->position();
        // Scaled by frame time to keep the speed independent of frame rate: a 0.02 second frame
        // moves the camera 0.08 units.
        p.x += kBoatCameraSpeed * tv::GameTime().deltaTime();
        transform()->SetPosition(p);
    } else if (name() == "BombCamera") {
        if (auto* fire = m_FireEffect.get()) fire->SetActive(true);
    }
}
