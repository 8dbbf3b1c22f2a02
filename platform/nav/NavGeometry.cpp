/*
 * Turns the colliders of the current world that do not move into a plain triangle list for the
 * navigation mesh builder. CollectStaticColliders filters the colliders and hands each one to
 * AddBox as a box, which appends corners and indices to the shared arrays. Hash then digests those
 * arrays, so equal geometry can be recognised later.
 */
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/nav/Digest.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

namespace tv::nav {

void NavGeometry::AddBox(Vector3 c, Vector3 h, const Quaternion& r) {
    int base = static_cast<int>(vertices.size() / 3);
    // The bits of i pick the sign of x, y and z: corner 5 is binary 101, so +x, -y, +z. kFaces
    // relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        Vector3 w = c + r * local;
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // Two triangles per face, wound so that Recast's slope test sees the top face pointing up.
    static constexpr int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                          {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

// Depends on order as well as content: the same boxes added in another order give another hash.
uint64_t NavGeometry::Hash() const {
    uint64_t h = kDigestSeed;
    MixDigest(h, vertices.data(), vertices.size() * sizeof(float));
    MixDigest(h, triangles.data(), triangles.size() * sizeof(int));
    return h;
}

NavGeometry CollectStaticColliders(int layerMask, const std::function<bool(const Collider&)>& keep) {
    NavGeometry g;
    for (Collider* c : CurrentWorld().FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (IsTypeOrDerived(c->Type(), CharacterController::StaticType())) continue;
        if (!(layerMask & (1 << c->gameObject()->layer()))) continue;
        if (keep && !keep(*c)) continue;
        Transform* t = c->transform();
        if (IsTypeOrDerived(c->Type(), BoxCollider::StaticType())) {
            auto* box = static_cast<BoxCollider*>(c);
            // Absolute values, since a mirrored scale would turn the faces inside out and the top
            // would point down. Size 2 at scale -3 gives a half extent of 3.
            Vector3 s = t->lossyScale();
            Vector3 half{std::fabs(box->size().x * s.x) * 0.5f, std::fabs(box->size().y * s.y) * 0.5f,
                         std::fabs(box->size().z * s.z) * 0.5f};
            g.AddBox(t->TransformPoint(box->center()), half, t->rotation());
        } else {
            // Other shapes count as their world-aligned bounds, which can cover more ground than
            // the shape itself.
            Bounds b = c->bounds();
            g.AddBox(b.center, b.extents(), Quaternion::Identity());
        }
    }
    return g;
}

}  // namespace tv::nav
