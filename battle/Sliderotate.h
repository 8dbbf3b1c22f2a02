#pragma once
// Looking around by dragging on the right part of the screen (x at 35 % of the width or more):
// the body turns left and right, the view object "LookObject" tilts up and down within 35 degrees.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

enum class RotationAxes : int32_t { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class Sliderotate : public tv::Component {
    TV_COMPONENT(Sliderotate)
public:
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 3.2f, sensitivityY = 3.2f;
    float minimumX = -360, maximumX = 360, minimumY = -35, maximumY = 35;
    float movedcount = 0;
    float rotationY = 0;
    int32_t touchCount = 0;
    bool rotationDisabled = false, isRotating = false, isRotating1 = false;
    int32_t rotateCacheTime = 0;
    float preX = 0, curX = 0, preY = 0, curY = 0;
    float preX1 = 0, curX1 = 0, preY1 = 0, curY1 = 0;
    float rotationX = 0;
    tv::Ref<tv::Transform> cameratransform;  // "LookObject"

    void Start() override;
    void Update() override;
    // The pause panel's slider, 0..1: sensitivity 1..7 for both axes, stored as "Sensitivity".
    void OnSliderChange(float val);
};
