#pragma once
// Shows only the list items that lie inside its own widget's rectangle: our panels do not clip, so
// an item scrolled out of the window turns off its panel (no drawing, no taps). It also stops the
// scroll view at the list's end.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class Transform;
class UIScrollView;
}  // namespace tv

class UIListClip : public tv::Component {
    TV_COMPONENT(UIListClip)
public:
    tv::Ref<tv::Transform> content;  // the items are its children
    tv::Ref<tv::UIScrollView> scrollView;
    float rowHeight = 80;  // for the scroll bound

    void LateUpdate() override;
};
