/*
 * Keeps a body's settings and velocities in fields and mirrors them into a Bullet body that exists
 * only while a collider carries it. Build creates that body from the fields and the collider's
 * shape; Release saves its velocities, takes it out of the world and destroys it, so motion
 * survives a rebuild. Setters store the value first and then push it into the body if there is
 * one, and the velocity getters prefer the live body. Calls that need a body do nothing, or fall
 * back on the fields, when there is none.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletUtil.h"
#include "platform/physics/Collider.h"

namespace tv {

TV_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    // The properties go through the setters, not the fields, so a value set by name also reaches a
    // live body.
    t.Property<float>(
         "mass", [](const Rigidbody& r) { return r.mass(); },
         [](Rigidbody& r, const float& v) { r.SetMass(v); })
        .Property<float>(
            "drag", [](const Rigidbody& r) { return r.drag(); },
            [](Rigidbody& r, const float& v) { r.SetDrag(v); })
        .Property<float>(
            "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
            [](Rigidbody& r, const float& v) { r.SetAngularDrag(v); })
        .Property<bool>(
            "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
            [](Rigidbody& r, const bool& v) { r.SetUseGravity(v); })
        .Property<bool>(
            "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
            [](Rigidbody& r, const bool& v) { r.SetIsKinematic(v); })
        .Property<bool>(
            "freezeRotation", [](const Rigidbody& r) { return r.freezeRotation(); },
            [](Rigidbody& r, const bool& v) { r.SetFreezeRotation(v); })
        .Property<Vector3>(
            "velocity", [](const Rigidbody& r) { return r.velocity(); },
            [](Rigidbody& r, const Vector3& v) { r.SetVelocity(v); })
        .Property<Vector3>(
            "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
            [](Rigidbody& r, const Vector3& v) { r.SetAngularVelocity(v); })
        .Method("WakeUp", &Rigidbody::WakeUp);
}

// Defined here because the unique_ptr members need the complete Bullet types, which the header
// only declares.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    live_ = true;
    // Take over the first collider of the object that is in the world.
    for (Collider* c : gameObject()->GetComponents<Collider>())
        if (c->registered() && !c->body_ && c->physics_) {
            // A rebuild that attaches this body sets collider_ through Build; if it did not, the
            // next collider is tried.
            c->physics_->RebuildCollider(c);
            if (collider_) break;
        }
}

void Rigidbody::OnDisable() {
    live_ = false;
    // The collider goes back to following its transform.
    Rebuild();
}

void Rigidbody::Rebuild() {
    if (collider_ && collider_->physics_) collider_->physics_->RebuildCollider(collider_);
}

void Rigidbody::Build(Collider& c, const btTransform& pose) {
    collider_ = &c;
    btConvexShape* shape = c.shape_.get();
    // Bullet reads mass 0 as immovable, so only a kinematic body gets it; a dynamic one set to 0
    // or less weighs 1e-7.
    float m = isKinematic_ ? 0.0f : std::max(mass_, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (m > 0) shape->calculateLocalInertia(m, inertia);
    // The body takes its starting pose from the motion state and keeps a raw pointer to it.
    motion_ = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(m, motion_.get(), shape, inertia);
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(&c);
    int flags = body_->getCollisionFlags();
    // A trigger still reports overlaps but pushes nothing.
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body is moved from outside, so it must not fall asleep and stop following
        // its pose.
        body_->setActivationState(DISABLE_DEACTIVATION);
    }
    body_->setCollisionFlags(flags);
    if (!isKinematic_) {
        body_->setLinearVelocity(ToBt(velocity_));
        body_->setAngularVelocity(ToBt(angularVelocity_));
    }
}

// The order matters: velocities are read while the body exists, the world drops its pointer before
// the body is freed, and the body goes before the motion state it points to.
void Rigidbody::Release(btDiscreteDynamicsWorld& world) {
    if (body_) {
        velocity_ = FromBt(body_->getLinearVelocity());
        angularVelocity_ = FromBt(body_->getAngularVelocity());
        world.removeRigidBody(body_.get());
    }
    body_.reset();
    motion_.reset();
    collider_ = nullptr;
}

// Pushes the stored settings into the body and wakes it. Drag 1 becomes damping 1 - e^-1, about
// 0.63, leaving about 0.37 of the speed after a second; negative drag counts as 0.
void Rigidbody::ApplySettings() {
    if (!body_) return;
    // Bullet damps by (1 - d) per second; drag here is the rate of an exponential decay.
    body_->setDamping(1 - std::exp(-std::max(drag_, 0.0f)), 1 - std::exp(-std::max(angularDrag_, 0.0f)));
    body_->setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    // A zero factor only blocks new spin, so the spin it already has is cleared too.
    if (freezeRotation_) body_->setAngularVelocity(btVector3(0, 0, 0));
    int flags = body_->getFlags();
    if (useGravity_) {
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        if (collider_ && collider_->physics_) body_->setGravity(collider_->physics_->world().getGravity());
    } else {
        // The flag stops the world from handing its gravity back to the body; the zero below
        // removes what it already has.
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    body_->activate(true);
}

// Moves the body to `pose` without touching its velocity. Both limits must hold for a nudge: a
// shift of 0.005 m without a turn is one, 0.02 m is not. The absolute value is there because q and
// -q are the same rotation.
void Rigidbody::Teleport(const btTransform& pose) {
    if (!body_) return;
    const btTransform& now = body_->getWorldTransform();
    if (now.getOrigin() == pose.getOrigin() && now.getBasis() == pose.getBasis()) return;
    // A nudge by a hair (a peer's rounded record of where a resting prop lies) neither wakes the
    // body nor restarts its count towards sleep; a body that were woken by every record would
    // never sleep. Any real move wakes it.
    bool nudge = now.getOrigin().distance2(pose.getOrigin()) <= kNudge * kNudge &&
                 std::abs(now.getRotation().dot(pose.getRotation())) >= 1 - kNudgeTurn;
    // `now` refers to the body's own transform, so the comparisons must be done before this
    // overwrites it.
    body_->setWorldTransform(pose);
    // Bullet reads a kinematic body's pose from the motion state, so a stale one would undo the
    // move.
    motion_->setWorldTransform(pose);
    if (!isKinematic_) {
        body_->setInterpolationWorldTransform(pose);
        if (!nudge) body_->activate(true);
    }
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    if (body_ && !isKinematic_ && collider_) {
        float mm = std::max(mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        // Inertia depends on both mass and shape, so it is worked out again with the new mass.
        collider_->shape_->calculateLocalInertia(mm, inertia);
        body_->setMassProps(mm, inertia);
        body_->updateInertiaTensor();
        ApplySettings();
    }
}

void Rigidbody::SetDrag(float d) {
    drag_ = d;
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool on) {
    freezeRotation_ = on;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    if (body_) velocity_ = FromBt(body_->getLinearVelocity());
    isKinematic_ = on;
    // Mass, inertia and collision flags are chosen in Build, so the switch needs a new body.
    Rebuild();
}

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(ToBt(v));
        body_->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (body_ && !isKinematic_) {
        // With rotation frozen the factor is 0, so the body gets no spin.
        body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
        body_->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    return body_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform()->position();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    if (!body_) {
        // No body yet: keep what changes the velocity at once.
        float m = std::max(mass_, 1e-7f);
        // An impulse of 10 on mass 2 adds 5 to the velocity Build will start from. Force and
        // Acceleration need a step to act over, so they are dropped here.
        if (mode == ForceMode::Impulse) velocity_ += force / m;
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: acceleration 3 on mass 2 is applied as force 6.
            body_->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + ToBt(force));
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (isKinematic_) return;
    Vector3 center = this->position();
    Vector3 nearest = collider_ ? collider_->ClosestPointOnBounds(position) : center;
    float distance = Distance(nearest, position);
    if (radius > 0 && distance > radius) return;
    // With radius 10 and the nearest point 4 away, a force of 100 pushes with 60.
    float falloff = radius > 0 ? 1 - distance / radius : 1;
    Vector3 from = position - Vector3(0, upwardsModifier, 0);
    Vector3 dir = (center - from).Normalized();
    // An explosion exactly at the centre gives no direction, so it pushes up.
    if (dir == Vector3::Zero()) dir = Vector3::Up();
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    return body_ && !body_->isActive();
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

}  // namespace tv
