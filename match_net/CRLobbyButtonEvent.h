#pragma once
// One button of the match lobby: picks a side, starts or cancels, refreshes. Each click changes the
// local record of the session manager; the manager takes the player into the match once the
// status reads WaitForOtherPlayers.
#include <cstdint>

#include "platform/core/Component.h"

class CRLobbyButtonEvent : public tv::Component {
    TV_COMPONENT(CRLobbyButtonEvent)
public:
    enum class ButtonName : int32_t {
        Nil = 0,
        CopSelectButton = 1,
        RobberSelectButton = 2,
        StartButton = 3,
        RefreshButton = 4,
        WWStartButton = 5,
        WWCopSelectButton = 6,
        WWRobberSelectButton = 7,
    };
    ButtonName mButtonName = ButtonName::Nil;

    // The UI toolkit's click, by name; ignored while this component is disabled.
    void OnClick();
};
