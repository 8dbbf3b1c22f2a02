#pragma once
// The room name field of the menus: every "_" is removed, a changed name is stored through the
// word filter, and the field always shows the stored name, so an emptied field falls back to it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class RoomNameInputSynInMenu : public tv::Component {
    TV_COMPONENT(RoomNameInputSynInMenu)
public:
    tv::Ref<tv::UILabel> myLabel;  // the field's label; its own when not set

    void Start() override;
    void Update() override;
};
