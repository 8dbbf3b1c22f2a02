/*
 * Mirrors the stored look sensitivity on a slider: Awake finds it, and Show rereads the setting on
 * each call.
 */
#include "frontend/SensitivitySliderInit.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(SensitivitySliderInit)
void SensitivitySliderInit::Describe(tv::TypeBuilder<SensitivitySliderInit>& t) {
    t.Field("mSlider", &SensitivitySliderInit::mSlider);
}

void SensitivitySliderInit::Awake() {
    mSlider = gameObject()->GetComponent<tv::UISlider>();
    Show();
}

void SensitivitySliderInit::Show() {
    // The default 3.2 shows as (3.2 - 1) / 6, about 0.37.
    if (tv::UISlider* s = mSlider.get())
        s->SetValue(SliderValue(tv::StoredSettings().GetFloat("Sensitivity", 3.2f)));
}
