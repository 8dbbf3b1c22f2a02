/*
 * Declares a chat button whose action is chosen by a field.
 */
#pragma once
// A button of the chat screen; dispatches on its name when clicked.
#include <cstdint>

#include "platform/core/Component.h"

class UIChatBtnEvent : public tv::Component {
    TV_COMPONENT(UIChatBtnEvent)
public:
    enum class ButtonName : int32_t {
        Nil = 0,
        // Unnumbered names count up from Nil: phrases are 1 to 6, commands 7 to 12, executions 13
        // to 18. OnClick tests these ranges, so keep each row at six.
        QuickPhrase1, QuickPhrase2, QuickPhrase3, QuickPhrase4, QuickPhrase5, QuickPhrase6,
        QuickCommand1, QuickCommand2, QuickCommand3, QuickCommand4, QuickCommand5, QuickCommand6,
        ExecuteCommand1, ExecuteCommand2, ExecuteCommand3, ExecuteCommand4, ExecuteCommand5, ExecuteCommand6,
        PopCommand = 19,
        PushCommand = 20,
    };
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
};
