#pragma once
// The click component on each of the match HUD's own buttons; `buttonName` says which one.
#include <cstdint>

#include "platform/core/Component.h"

class UICRSceneBtnEvent : public tv::Component {
    TV_COMPONENT(UICRSceneBtnEvent)
public:
    enum class ButtonName : int32_t { Nil = 0, OpenOnePotion = 1, UsinPotion = 2, Transmit = 3, Jump = 4, Bomb = 5 };

    ButtonName buttonName = ButtonName::Nil;

    // Delivered by the button on this object; ignored while this component is disabled.
    void OnClick();
};
