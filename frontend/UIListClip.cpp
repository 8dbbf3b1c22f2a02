/*
 * Switches each active list item's panel on or off by comparing its screen rectangle with this
 * object's own, then derives the scroll limit from the number of active items.
 */
#include "frontend/UIListClip.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(UIListClip)
void UIListClip::Describe(tv::TypeBuilder<UIListClip>& t) {
    t.Field("content", &UIListClip::content)
        .Field("scrollView", &UIListClip::scrollView)
        .Field("rowHeight", &UIListClip::rowHeight);
}

void UIListClip::LateUpdate() {
    auto* area = gameObject()->GetComponent<tv::UIWidget>();
    tv::Transform* list = content.get();
    if (!area || !list) return;
    auto box = area->ScreenCorners();  // bottom left, top left, top right, bottom right
    // One unit of slack at both ends keeps an item that sits exactly on the edge from flickering
    // off through rounding.
    const float lo = std::min(box[0].y, box[1].y) - 1, hi = std::max(box[0].y, box[1].y) + 1;
    int rows = 0;
    for (tv::Transform* child : list->children()) {
        tv::GameObject* item = child->gameObject();
        if (!item->activeSelf()) continue;
        ++rows;
        auto* panel = item->GetComponent<tv::UIPanel>();
        auto* w = item->GetComponent<tv::UIWidget>();
        if (!panel || !w) continue;
        auto c = w->ScreenCorners();
        const float y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
        // An item that is only partly inside counts as outside.
        panel->SetEnabled(y0 >= lo && y1 <= hi);
    }
    if (tv::UIScrollView* sv = scrollView.get())
        sv->boundsMax.y = std::max(0.0f, rows * rowHeight - static_cast<float>(area->height));
}
