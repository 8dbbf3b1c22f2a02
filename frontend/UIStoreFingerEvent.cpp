#include "frontend/UIStoreFingerEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIStoreFingerEvent)
void UIStoreFingerEvent::Describe(tv::TypeBuilder<UIStoreFingerEvent>& t) {
    t.Field("prePos", &UIStoreFingerEvent::prePos);
}

void UIStoreFingerEvent::OnEnable() {
    FollowGestures(true);
}

void UIStoreFingerEvent::OnDisable() {
    FollowGestures(false);
}

void UIStoreFingerEvent::FollowGestures(bool on) {
    tv::Device& dev = gameObject()->world().device();
    // Leaving needs no service: a device closing may have dropped it already.
    tv::FingerGestures* g = on ? &tv::FingerGestures::Of(dev) : dev.FindService<tv::FingerGestures>();
    if (!g) return;
    g->OnDragBegin.Follow(on, this, &UIStoreFingerEvent::OnDragBegin);
    g->OnDragMove.Follow(on, this, &UIStoreFingerEvent::OnDragMove);
}

void UIStoreFingerEvent::OnDragBegin(const tv::FingerDrag& d) {
    prePos = d.position;
}

void UIStoreFingerEvent::OnDragMove(const tv::FingerDrag& d) {
    tv::Vector3 e = transform()->eulerAngles();
    e.y += (d.position.x - prePos.x) * -0.5f;
    transform()->SetEulerAngles(e);
    prePos = d.position;
}
