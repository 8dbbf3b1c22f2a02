#pragma once
// Shows the stored look sensitivity (1 to 7, "Sensitivity") on its object's slider, 0 to 1. It
// stores nothing: the pause panel's slider in a match changes the value.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UISlider;
}

class SensitivitySliderInit : public tv::Component {
    TV_COMPONENT(SensitivitySliderInit)
public:
    tv::Ref<tv::UISlider> mSlider;

    void Awake() override;
    void Start() override { Show(); }
    void Update() override { Show(); }
    static float SliderValue(float sensitivity) { return (sensitivity - 1) / 6; }

private:
    void Show();
};
