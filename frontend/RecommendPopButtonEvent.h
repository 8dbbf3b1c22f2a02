#pragma once
// A button of the pop-up that recommends another of our games.
#include <cstdint>

#include "platform/core/Component.h"

class RecommendPopButtonEvent : public tv::Component {
    TV_COMPONENT(RecommendPopButtonEvent)
public:
    enum class ButtonName : int32_t { Nil = 0, Download = 1, Close = 2 };
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
};
