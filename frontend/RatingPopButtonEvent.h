/*
 * Lets one component type serve many buttons: buttonName is data, and OnClick picks the action
 * from it.
 */
#pragma once
// A button of the main menu's pop-ups: rating, consent and the data-privacy panels.
#include <cstdint>

#include "platform/core/Component.h"

class RatingPopButtonEvent : public tv::Component {
    TV_COMPONENT(RatingPopButtonEvent)
public:
    // Numbers are written out because buttonName is a registered field; renumbering could change
    // what an already configured button does.
    enum class ButtonName : int32_t {
        Nil = 0,
        RatingNow = 1,
        RemindLater = 2,
        NeverRemind = 3,
        AcceptTerms = 4,
        ShowAgreement = 5,
        AgreeCheckbox = 6,
        PrivacyData = 7,
        ClosePrivacyData = 8,
        CheckEngineData = 9,
        CheckGameData = 10,
        CloseCheckGameData = 11,
        DeleteGameData = 12,
        OpenPrivacyPolicy = 13,
        OpenTermsOfUse = 14,
    };
    // Nil makes a tap do nothing.
    ButtonName buttonName = ButtonName::Nil;

    void OnClick();
};
