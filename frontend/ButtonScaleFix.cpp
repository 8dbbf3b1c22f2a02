/*
 * Recomputes the local x scale each frame so that parent and own scale multiply to the same size
 * on x and y.
 */
#include "frontend/ButtonScaleFix.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

TV_DEFINE_COMPONENT(ButtonScaleFix)
void ButtonScaleFix::Describe(tv::TypeBuilder<ButtonScaleFix>&) {}

void ButtonScaleFix::Update() {
    tv::Transform* parent = transform()->parent();
    if (!parent) return;
    tv::Vector3 p = parent->localScale();
    if (p.x == 0) return;
    tv::Vector3 s = transform()->localScale();
    // With a parent of (2, 1) and own y 1, x becomes 0.5: 2 * 0.5 equals 1 * 1.
    s.x = p.y * s.y / p.x;
    transform()->SetLocalScale(s);
}
