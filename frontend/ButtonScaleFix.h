#pragma once
// Keeps a button round under a parent scaled unevenly: local x := parent.y * own.y / parent.x.
// A parent with x 0 leaves x as it is.
#include "platform/core/Component.h"

class ButtonScaleFix : public tv::Component {
    TV_COMPONENT(ButtonScaleFix)
public:
    void Update() override;
};
