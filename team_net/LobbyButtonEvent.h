#pragma once
// A button of the team battle's lobby panel: picks a side, starts or cancels, or restarts sending.
// It acts on the local record of the team session manager.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class LobbyButtonEvent : public tv::Component {
    TV_COMPONENT(LobbyButtonEvent)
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
    tv::Ref<tv::UILabel> mTeamChangeTipsLabel;  // shows why a side change was refused

    void OnClick();
};
