#include "bots/NavGround.h"

#include <cmath>

#include "match/CRProp.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace tvbots {

tv::nav::NavGeometry NavGround() {
    tv::nav::NavGeometry g;
    for (tv::Collider* c : tv::CurrentWorld().FindObjectsOfType<tv::Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (tv::IsTypeOrDerived(c->Type(), tv::CharacterController::StaticType())) continue;
        tv::GameObject* go = c->gameObject();
        if (go->CompareTag("Robber") || go->CompareTag("Cop") || go->GetComponent<CRProp>()) continue;
        tv::Transform* t = c->transform();
        if (tv::IsTypeOrDerived(c->Type(), tv::BoxCollider::StaticType())) {
            auto* box = static_cast<tv::BoxCollider*>(c);
            const tv::Vector3 s = t->lossyScale();
            const tv::Vector3 half{std::fabs(box->size().x * s.x) * 0.5f, std::fabs(box->size().y * s.y) * 0.5f,
                                   std::fabs(box->size().z * s.z) * 0.5f};
            g.AddBox(t->TransformPoint(box->center()), half, t->rotation());
        } else {
            const tv::Bounds b = c->bounds();
            g.AddBox(b.center, b.extents(), tv::Quaternion::Identity());
        }
    }
    return g;
}

}  // namespace tvbots
