#pragma once
// A rigid body moves its object under forces and gravity. It carries the first collider of its
// object; without a collider it has nothing to collide with and does not move.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;
class btTransform;
class btDiscreteDynamicsWorld;
struct btDefaultMotionState;

namespace tv {

class Collider;
class Physics;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
    TV_COMPONENT(Rigidbody)
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;

    // Force is applied over the next step; impulse and velocity change at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`, falling off linearly to nothing at `radius` (0: no limit). The
    // push acts at the body's point nearest the explosion; `upwardsModifier` lowers the explosion's
    // point for the direction only, so bodies are lifted.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics service ----
    btRigidBody* body() const { return body_.get(); }
    bool dynamic() const { return body_ && !isKinematic_; }

private:
    friend class Physics;
    // Builds the Bullet body around the collider's shape; the collider keeps pointing at it.
    void Build(Collider& c, const btTransform& pose);
    void Release(btDiscreteDynamicsWorld& world);
    void ApplySettings();
    // The object was moved by its transform.
    void Teleport(const btTransform& pose);
    static constexpr float kNudge = 0.01f;       // metres
    static constexpr float kNudgeTurn = 1e-5f;  // of the rotations' dot product, about half a degree
    // The collider carrying this body rebuilds it (kinematic flag or collider changed).
    void Rebuild();
    Collider* collider_ = nullptr;
    bool live_ = false;  // between enable and disable
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btDefaultMotionState> motion_;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

}  // namespace tv
