#pragma once
// Turns its object about its vertical axis (display cameras).
#include "platform/core/Component.h"

class CameraRotation : public tv::Component {
    TV_COMPONENT(CameraRotation)
public:
    float rotateSpeed = 2;  // degrees per second
    void Update() override;
};
