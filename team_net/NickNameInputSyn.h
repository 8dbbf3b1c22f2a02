#pragma once
// The nickname field of the team battle's lobby: every "_" is removed and the text becomes the
// nickname of the local soldier's record and of the profile.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class NickNameInputSyn : public tv::Component {
    TV_COMPONENT(NickNameInputSyn)
public:
    tv::Ref<tv::UILabel> myLabel;  // the field's label; its own when not set

    void Start() override;
    void Update() override;
};
