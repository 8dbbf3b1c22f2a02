#pragma once
// A button of the more-games scene: back, feedback mail, our social pages and five other games.
#include <cstdint>

#include "platform/core/Component.h"

class UIMoreGameBtnEvent : public tv::Component {
    TV_COMPONENT(UIMoreGameBtnEvent)
public:
    enum class ButtonName : int32_t {
        Nil = 0,
        MainMenu = 1,
        Download1 = 2,
        SendEmail = 3,
        Download2 = 4,
        Download3 = 5,
        Download4 = 6,
        Download5 = 7,
        SendTW = 8,
        SendFB = 9,
    };
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
};
