#pragma once
// A smoothly following camera: behind its target by `walkDistance`, `height` above it, easing
// toward the target's yaw; free orbit while the rotate keys or the camera button are held.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MiniMap : public tv::Component {
    TV_COMPONENT(MiniMap)
public:
    tv::Ref<tv::Transform> target;
    std::string cameraTagName = "Player";
    float walkDistance = 4, runDisatance = 8, height = 1, xSpeed = 250, ySpeed = 120, heightDamping = 2,
          rotationDamping = 3;
    tv::Ref<tv::Transform> _myTransform;
    float _x = 0, _y = 0;
    bool _camButtonDown = false, _rotateCameraKeyPressed = false;

    void Awake() override { _myTransform = transform(); }
    void Start() override;
    void LateUpdate() override;
};
