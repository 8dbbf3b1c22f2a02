#pragma once
// A button of the store scene; dispatches on its name when clicked.
#include <cstdint>

#include "platform/core/Component.h"

class UIStoreBtnEvent : public tv::Component {
    TV_COMPONENT(UIStoreBtnEvent)
public:
    // Values other than those listed do nothing.
    enum class ButtonName : int32_t {
        Nil = 0,
        BackToMenu = 14,
        LeftSkin = 16,
        RightSkin = 17,
        SetSkin = 18,
        ExportSkin = 19,
        CloseSkinTip = 20,
        SkinPage = 21,
        EquipPage = 25,
        LeftPack = 26,
        RightPack = 27,
        EquipTheme = 29,
        SkinUpload = 30,
        CloseWebView = 31,
    };
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
};
