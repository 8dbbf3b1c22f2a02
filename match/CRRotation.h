#pragma once
// The ship's moving parts, looking only at the local player: the wheel "duo" turns while the local
// player holds the pilot's post, the lever "k" is down while it holds the captain's.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CRRotation : public tv::Component {
    TV_COMPONENT(CRRotation)
public:
    // Degrees per second is a quarter of this.
    float rotateSpeed = 190;
    tv::Quaternion m_UpRotation;
    tv::Quaternion m_DownRotation;

    void Start() override { Init(); }
    void Update() override;
    void Init();
};
