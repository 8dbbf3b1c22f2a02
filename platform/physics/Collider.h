#pragma once
// Colliders: box, sphere and capsule shapes on an object, solid or trigger. A collider takes part
// in the world while it is enabled and its object is active; its layer is its object's.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace tv {

class Rigidbody;

class Collider : public Component {
    TV_COMPONENT(Collider)
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    // The rigid body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const { return body_; }
    // World-space bounds of the shape as placed now.
    Bounds bounds();
    Vector3 ClosestPointOnBounds(Vector3 p) { return bounds().ClosestPoint(p); }

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics service ----
    // The primitive for the given world scale.
    virtual std::unique_ptr<btConvexShape> MakeShape(Vector3 scale) const = 0;
    // Pose of the shape in the world: the object's pose with the centre applied.
    virtual void WorldPose(Vector3& position, Quaternion& rotation) const;
    // Whether the world point lies inside the shape as placed in Bullet.
    bool ContainsPoint(Vector3 p) const;
    btCollisionObject* object() const { return object_; }
    const btConvexShape* shape() const { return shape_.get(); }
    uint64_t id() const { return id_; }
    bool registered() const { return physics_ != nullptr; }

protected:
    // A size changed: rebuild the shape if it is in the world.
    void ShapeChanged();

private:
    friend class Physics;
    friend class Rigidbody;
    friend class CharacterController;
    bool isTrigger_ = false;
    Vector3 center_;
    Physics* physics_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::unique_ptr<btConvexShape> shape_;
    std::unique_ptr<btCollisionObject> static_;  // when no rigid body carries it
    btCollisionObject* object_ = nullptr;
    Vector3 shapeScale_;
    uint64_t id_ = 0;
    uint32_t builds_ = 0;  // Bullet objects made for it: a cached overlap of an older one is stale
    bool moving_ = false;  // has moved by its transform since it was enabled
    // For a trigger: the colliders that never move whose bounds meet its own, found while it kept
    // its bounds and no collider came, went or started moving (the physics' layout stood).
    std::vector<Collider*> near_;
    std::vector<int8_t> nearAnswers_;  // overlap of each, -1 not known yet
    float nearBounds_[6] = {};
    // Trigger answers by the other collider's id: a tester meets few, so a list beats a table.
    std::vector<std::pair<uint64_t, Physics::CachedOverlap>> overlaps_;
    uint64_t nearLayout_ = 0;
};

class BoxCollider : public Collider {
    TV_COMPONENT(BoxCollider)
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);
    std::unique_ptr<btConvexShape> MakeShape(Vector3 scale) const override;

private:
    Vector3 size_ = Vector3::One();
};

class SphereCollider : public Collider {
    TV_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    std::unique_ptr<btConvexShape> MakeShape(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
    TV_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    // End to end, both caps included.
    float height() const { return height_; }
    void SetHeight(float h);
    // The axis of the height: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void SetDirection(int axis);
    std::unique_ptr<btConvexShape> MakeShape(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Registers every physics component type; call once at start-up.
void RegisterPhysicsComponents();

}  // namespace tv
