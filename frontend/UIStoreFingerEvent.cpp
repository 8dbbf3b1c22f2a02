/*
 * Follows the device's finger events while enabled and turns this object by the distance between
 * two drag events. OnEnable subscribes and OnDisable ends that subscription; in between, prePos
 * carries the last position from one event to the next.
 */
#include "frontend/UIStoreFingerEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIStoreFingerEvent)
void UIStoreFingerEvent::Describe(tv::TypeBuilder<UIStoreFingerEvent>& t) {
    t.Field("prePos", &UIStoreFingerEvent::prePos);
}

void UIStoreFingerEvent::OnEnable() {
    tv::Ref<UIStoreFingerEvent> self(this);
    subscription_ = tv::UIEventSystem::Of(gameObject()->world().device()).SubscribeFingerEvents([self](const tv::FingerEvent& e) {
        if (UIStoreFingerEvent* s = self.get()) s->OnFinger(e);
    });
}

void UIStoreFingerEvent::OnDisable() {
    // A closing device may have dropped the event system already.
    if (auto* es = gameObject()->world().device().FindService<tv::UIEventSystem>())
        es->UnsubscribeFingerEvents(subscription_);
    subscription_ = 0;
}

void UIStoreFingerEvent::OnFinger(const tv::FingerEvent& e) {
    if (e.kind == tv::FingerEvent::DragBegin) {
        prePos = e.position;
    } else if (e.kind == tv::FingerEvent::DragMove) {
        tv::Vector3 angles = transform()->eulerAngles();
        // Half a degree per pixel with the sign reversed: a move from x 100 to x 140 takes 20
        // degrees off the yaw.
        angles.y += (e.position.x - prePos.x) * -0.5f;
        transform()->SetEulerAngles(angles);
        prePos = e.position;
    }
}
