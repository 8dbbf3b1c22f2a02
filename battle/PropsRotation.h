#pragma once
// Spins a pick-up about its vertical axis.
#include "platform/core/Component.h"

class PropsRotation : public tv::Component {
    TV_COMPONENT(PropsRotation)
public:
    float rotateSpeed = 190;  // degrees per second
    void Update() override;
};
