/*
 * Collects the world's static colliders for the navigation mesh through a filter that refuses
 * Robber and Cop tags and objects carrying a CRProp.
 */
#include "bots/NavGround.h"

#include "match/CRProp.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tvbots {

tv::nav::NavGeometry NavGround() {
    return tv::nav::CollectStaticColliders(-1, [](const tv::Collider& c) {
        const tv::GameObject* go = c.gameObject();
        return !go->CompareTag("Robber") && !go->CompareTag("Cop") && !go->GetComponent<CRProp>();
    });
}

}  // namespace tvbots
