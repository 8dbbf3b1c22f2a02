#pragma once
// Copies its text field's typed value (without the caret or the hint) into a label that others
// read, such as the room browser's search text.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class InputValueMirror : public tv::Component {
    TV_COMPONENT(InputValueMirror)
public:
    tv::Ref<tv::UILabel> target;

    void Update() override;
};
