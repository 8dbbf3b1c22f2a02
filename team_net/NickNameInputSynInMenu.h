#pragma once
// The nickname field of the menus: every "_" is removed, and a changed name is stored through the
// word filter and shown as stored.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class NickNameInputSynInMenu : public tv::Component {
    TV_COMPONENT(NickNameInputSynInMenu)
public:
    tv::Ref<tv::UILabel> myLabel;  // the field's label; its own when not set

    void Start() override;
    void Update() override;
};
