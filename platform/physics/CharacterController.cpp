#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletUtil.h"

namespace tv {

TV_DEFINE_COMPONENT(CharacterController)

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
    t.Base<Collider>()
        .Property<float>(
            "height", [](const CharacterController& c) { return c.height(); },
            [](CharacterController& c, const float& v) { c.SetHeight(v); })
        .Property<float>(
            "radius", [](const CharacterController& c) { return c.radius(); },
            [](CharacterController& c, const float& v) { c.SetRadius(v); })
        .Property<float>(
            "stepOffset", [](const CharacterController& c) { return c.stepOffset(); },
            [](CharacterController& c, const float& v) { c.SetStepOffset(v); })
        .Property<float>(
            "slopeLimit", [](const CharacterController& c) { return c.slopeLimit(); },
            [](CharacterController& c, const float& v) { c.SetSlopeLimit(v); })
        .Property<float>(
            "skinWidth", [](const CharacterController& c) { return c.skinWidth(); },
            [](CharacterController& c, const float& v) { c.SetSkinWidth(v); });
}

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-6f;

// What blocks a controller: solid colliders of other objects on layers that collide with it.
bool Blocks(const Physics& physics, const Collider* self, const Collider* other) {
    return other && other != self && !other->isTrigger() && other->gameObject() != self->gameObject() &&
           physics.LayersCollide(self->gameObject()->layer(), other->gameObject()->layer());
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Physics& p, const Collider* s, btVector3 d) : physics(p), self(s), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(physics, self, ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we are leaving or sliding along does not stop us.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
            hit = ColliderOf(r.m_hitCollisionObject);
        }
        return m_closestHitFraction;
    }
    const Physics& physics;
    const Collider* self;
    btVector3 dir;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    const Collider* hit = nullptr;
};

struct Penetrations : btCollisionWorld::ContactResultCallback {
    Penetrations(const Physics& p, const Collider* s, const btCollisionObject* probe)
        : physics(p), self(s), me(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(physics, self, ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal points from the second object to the first.
        push = w0->getCollisionObject() == me ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    const Physics& physics;
    const Collider* self;
    const btCollisionObject* me;
    float deepest = 0;
    btVector3 push{0, 0, 0};
};

}  // namespace

struct CharacterController::Sweep {
    float distance = 0;
    Vector3 normal;
    Vector3 point;
};

std::unique_ptr<btConvexShape> CharacterController::MakeShape(Vector3 scale) const {
    return MakeCapsule(1, radius_, height_, scale);
}

void CharacterController::WorldPose(Vector3& position, Quaternion& rotation) const {
    rotation = Quaternion::Identity();
    position = transform()->position() + Scale(center(), transform()->lossyScale());
}

void CharacterController::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    ShapeChanged();
}

void CharacterController::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

bool CharacterController::Walkable(Vector3 n) const {
    return n.y >= std::cos(slopeLimit_ * kDeg2Rad) - 1e-4f;
}

bool CharacterController::Cast(Vector3 from, Vector3 motion, Sweep& out) const {
    float len = motion.Magnitude();
    if (len < kMinMove || !shape()) return false;
    Physics& physics = *physics_;
    btTransform a(btQuaternion::getIdentity(), ToBt(from)),
        b(btQuaternion::getIdentity(), ToBt(from + motion));
    SweepCallback cb(physics, this, ToBt(motion / len));
    physics.world().convexSweepTest(shape(), a, b, cb, 0);
    if (!cb.hit) return false;
    out.distance = cb.m_closestHitFraction * len;
    out.normal = FromBt(cb.normal).Normalized();
    out.point = FromBt(cb.point);
    return true;
}

Vector3 CharacterController::Depenetrate(Vector3 pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(shape()));
    for (int i = 0; i < kSlideIterations; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        Penetrations cb(*physics_, this, &probe);
        physics_->world().contactTest(&probe, cb);
        if (cb.deepest <= 1e-4f) break;
        pos += FromBt(cb.push) * (cb.deepest + 1e-4f);
    }
    return pos;
}

void CharacterController::Place(Vector3 shapePos) {
    Transform* t = transform();
    t->SetPosition(shapePos - Scale(center(), t->lossyScale()));
    // Our own move, not a teleport: put the capsule there and keep the transform in step.
    if (physics_) physics_->SyncCollider(this);
}

// The round bottom meets the edge of a step with a tilted normal; what counts is the surface the
// edge belongs to, found by a short ray just past the contact, away from the capsule's axis.
Vector3 CharacterController::SurfaceBelow(const Sweep& s, Vector3 center) const {
    Vector3 away = Vector3(s.point.x - center.x, 0, s.point.z - center.z).Normalized();
    Vector3 from = s.point + away * 0.05f + Vector3(0, 0.1f, 0);
    RaycastHit hit;
    if (!physics_->RaycastIn(from, Vector3::Down(), 0.2f, &hit, kAllLayers) || hit.collider->isTrigger() ||
        hit.collider == this)
        return s.normal;
    return hit.normal;
}

CharacterController::Outcome CharacterController::Slide(Vector3 pos, Vector3 motion, bool wasGrounded,
                                                        bool step) const {
    const float skin = skinWidth_;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape());
    const float foot = pos.y - capsule->getHalfHeight() - capsule->getRadius();
    Outcome out;
    Sweep s;

    // Up: the rising part of the motion, plus the step offset so that low steps pass beneath.
    float lift = step ? stepOffset_ : 0;
    float rise = std::max(motion.y, 0.0f);
    float up = lift + rise;
    if (up > kMinMove) {
        float moved = up;
        if (Cast(pos, Vector3(0, up + skin, 0), s) && s.distance - skin < up) {
            moved = std::max(0.0f, s.distance - skin);
            out.flags |= kCollidedAbove;
        }
        lift = std::min(lift, moved);
        pos.y += moved;
    }
    out.stepped = lift > 0;

    // Side: collide and slide. Raised by the step offset, whatever it still meets is too high to
    // step on and acts as a vertical wall; so does a surface too steep to walk. Otherwise the
    // capsule slides along the surface, up a walkable slope.
    Vector3 remaining(motion.x, 0, motion.z);
    for (int i = 0; i < kSlideIterations && remaining.SqrMagnitude() > kMinMove * kMinMove; ++i) {
        // Swept a skin further than it goes, so that it stops a skin short of what it meets.
        float len = remaining.Magnitude();
        if (!Cast(pos, remaining * ((len + skin) / len), s) || s.distance - skin >= len) {
            pos += remaining;
            break;
        }
        float moved = std::clamp(s.distance - skin, 0.0f, len);
        pos += remaining * (moved / len);
        remaining = remaining * ((len - moved) / len);
        Vector3 n = s.normal;
        if (out.stepped || !Walkable(n)) {
            n = Vector3(n.x, 0, n.z).Normalized();
            out.flags |= kCollidedSides;
            if (n == Vector3::Zero()) break;
        }
        remaining -= n * Dot(remaining, n);
    }

    // Down: undo the lift, fall by the falling part of the motion, and keep to the ground over
    // small drops while walking on it.
    float down = lift + std::max(-motion.y, 0.0f);
    float snap = (wasGrounded && motion.y <= 0) ? stepOffset_ : 0;
    float probe = down + snap + skin + 1e-3f;
    if (Cast(pos, Vector3(0, -probe, 0), s)) {
        float gap = std::max(0.0f, s.distance - skin);
        // Raised by the step offset, it may only come down on what is no higher than the step offset
        // above the ground it stood on (a skin below its bottom).
        bool reachable = !out.stepped || s.point.y - (foot - skin) <= stepOffset_ + 1e-3f;
        if (reachable && (Walkable(s.normal) || Walkable(SurfaceBelow(s, pos)))) {
            pos.y -= std::min(gap, down + snap);
            out.grounded = true;
            out.flags |= kCollidedBelow;
        } else {
            pos.y -= std::min(gap, down);
            if (gap <= down || !reachable) {
                out.flags |= kCollidedSides;
                out.steep = true;
            }
        }
    } else {
        pos.y -= down;
    }
    out.pos = pos;
    return out;
}

int CharacterController::Move(Vector3 motion) {
    Transform* t = transform();
    Vector3 before = t->position();
    float dt = gameObject()->world().device().time().deltaTime();
    if (!physics_ || !shape()) {
        // A controller that is switched off is not in the world and does not move.
        velocity_ = Vector3::Zero();
        grounded_ = false;
        return flags_ = kCollidedNone;
    }
    // A teleport since the last move is taken as it is: the move starts where the transform is.
    physics_->SyncCollider(this);
    Vector3 pos;
    Quaternion unused;
    WorldPose(pos, unused);
    pos = Depenetrate(pos);

    Vector3 start = pos;
    const bool wasGrounded = grounded_;
    const bool walking = Vector3(motion.x, 0, motion.z).SqrMagnitude() > kMinMove * kMinMove;
    Outcome out = Slide(start, motion, wasGrounded, wasGrounded && walking);
    // A step up that lands on ground too steep to stand on is no step: walk without it.
    if (out.stepped && out.steep) out = Slide(start, motion, wasGrounded, false);
    pos = out.pos;
    bool grounded = out.grounded;
    int flags = out.flags;

    Place(pos);
    grounded_ = grounded;
    flags_ = flags;
    velocity_ = dt > 0 ? (t->position() - before) / dt : Vector3::Zero();
    physics_->UpdateContactsOf(this);
    return flags;
}

}  // namespace tv
