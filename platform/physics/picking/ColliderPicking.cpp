/*
 * Listens to finger events for as long as it lives and turns a press into a ray cast, then into
 * guarded calls on a snapshot of the hit object's components.
 */
#include "platform/physics/picking/ColliderPicking.h"

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"

namespace tv {

ColliderPicking::ColliderPicking(Device& device) : device_(device) {
    subscription_ = UIEventSystem::Of(device).SubscribeFingerEvents([this](const FingerEvent& e) {
        if (e.kind == FingerEvent::Down && !e.startedOnWidget) Pick(e.position);
    });
}

ColliderPicking::~ColliderPicking() {
    // The callback captures this object, so it must be removed; the lookup allows for an event
    // system that is already gone.
    if (auto* ui = device_.FindService<UIEventSystem>()) ui->UnsubscribeFingerEvents(subscription_);
}

void ColliderPicking::Pick(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(screen), hit, maxDistance) || !hit.gameObject) return;
    Ref<GameObject> go(hit.gameObject);
    std::vector<Ref<Component>> receivers;
    for (auto& c : go->components()) receivers.emplace_back(c.get());
    // A handler may destroy or disable other components, so each reference is checked again just
    // before its call.
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            device_.world().SafeCall(c, "OnMouseDown", [c] { c->OnMouseDown(); });
}

}  // namespace tv
