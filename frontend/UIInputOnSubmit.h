#pragma once
// The chat field's submit message: sends the line through the front end's hub and puts the chat
// lines back where they were.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Widgets.h"

class UIInputOnSubmit : public tv::Component {
    TV_COMPONENT(UIInputOnSubmit)
public:
    static constexpr size_t kMaxChatCodePoints = 100;
    tv::Ref<tv::UILabel> showLabel;  // shows the field's text

    void OnSubmit(const std::string& str);
    // The line as sent: every "|" removed, and at most 100 code points when the field has no limit.
    static std::string StringFix(const std::string& str, int maxChars);
};
