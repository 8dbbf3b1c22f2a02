/*
 * Turns collider settings and the object's scale into Bullet primitives, and answers point and
 * bounds queries against them. Enabling a collider hands it to the Physics service, and a non-null
 * `physics_` marks it as registered from then on. The setters store a value and go through
 * ShapeChanged, which asks for a rebuild only while the collider is registered. The queries read
 * the Bullet object and shape rather than the fields, so they answer for the placement Bullet last
 * received.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletUtil.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxOf(float a, float b) {
    return a > b ? a : b;
}
// Bullet needs a little thickness to work with.
float Thick(float v) {
    // A box with size 0 along Y still gets a half extent of 0.0001 there.
    return MaxOf(v, 1e-4f);
}

}  // namespace

TV_DEFINE_COMPONENT(Collider)
TV_DEFINE_COMPONENT(BoxCollider)
TV_DEFINE_COMPONENT(SphereCollider)
TV_DEFINE_COMPONENT(CapsuleCollider)

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Property<bool>(
         "isTrigger", [](const Collider& c) { return c.isTrigger(); },
         [](Collider& c, const bool& v) { c.SetIsTrigger(v); })
        .Property<Vector3>(
            "center", [](const Collider& c) { return c.center(); },
            [](Collider& c, const Vector3& v) { c.SetCenter(v); });
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Property<Vector3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, const Vector3& v) { c.SetSize(v); });
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, const float& v) { c.SetRadius(v); });
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Property<float>(
            "radius", [](const CapsuleCollider& c) { return c.radius(); },
            [](CapsuleCollider& c, const float& v) { c.SetRadius(v); })
        .Property<float>(
            "height", [](const CapsuleCollider& c) { return c.height(); },
            [](CapsuleCollider& c, const float& v) { c.SetHeight(v); })
        .Property<int>(
            "direction", [](const CapsuleCollider& c) { return c.direction(); },
            [](CapsuleCollider& c, const int& v) { c.SetDirection(v); });
}

Collider::~Collider() {
    // Normally gone at disable; nobody is told of contacts from a destructor.
    if (physics_) physics_->RemoveCollider(this, false);
}

void Collider::OnEnable() {
    gameObject()->world().device().Service<Physics>().AddCollider(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Writing the same value again returns early and costs no rebuild. A real change takes the
    // same rebuild path as a new size, although the dimensions stay as they were.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // With no physics attached, the new value just waits in its field until MakeShape reads it.
    if (physics_) physics_->RebuildCollider(this);
}

void Collider::WorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    rotation = t->rotation();
    // The centre is scaled along the object's own axes before it is rotated. With centre (0,1,0),
    // scale 2 and a turn of 90 degrees about Z, the offset is (0,2,0), then (-2,0,0).
    position = t->position() + rotation * Scale(center_, t->lossyScale());
}

// Does not sync with the transform first, unlike bounds(). Points exactly on the surface count as
// inside.
bool Collider::ContainsPoint(Vector3 p) const {
    if (!object_ || !shape_) return false;
    // The shape was built with the scale in it, so undoing rotation and position is enough.
    btVector3 local = object_->getWorldTransform().invXform(ToBt(p));
    switch (shape_->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Bullet stores the box shrunk by its margin; without adding it back, points in the
            // outer layer would be missed.
            btVector3 h = static_cast<const btBoxShape*>(shape_.get())->getHalfExtentsWithMargin();
            return std::fabs(local.x()) <= h.x() && std::fabs(local.y()) <= h.y() &&
                   std::fabs(local.z()) <= h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape_.get())->getRadius();
            return local.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            // The X and Z capsules derive from btCapsuleShape, so this one case serves all three
            // directions.
            auto* cap = static_cast<const btCapsuleShape*>(shape_.get());
            int up = cap->getUpAxis();
            float half = cap->getHalfHeight(), r = cap->getRadius();
            btVector3 onAxis(0, 0, 0);
            // Nearest point on the segment between the cap centres. With half 0.5 and r 0.5, a
            // point 0.9 up the axis clamps to 0.5 and is inside at distance 0.4; one at 1.1 is 0.6
            // away and outside.
            onAxis[up] = std::clamp(local[up], -half, half);
            return (local - onAxis).length2() <= r * r;
        }
        default:
            return false;
    }
}

Bounds Collider::bounds() {
    Bounds b;
    // Brings in any transform change since the last sync, which is why this method is not const.
    if (physics_) physics_->SyncCollider(this);
    if (!object_ || !shape_) {
        // Without a shape, the result sits at the object's position, with `center_` not applied.
        b.center = transform()->position();
        return b;
    }
    btVector3 lo, hi;
    // The box is aligned to the world axes, so a unit cube turned 45 degrees about Y measures
    // about 1.41 in X and Z.
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    b.center = FromBt((lo + hi) * 0.5f);
    b.size = FromBt(hi - lo);
    return b;
}

void BoxCollider::SetSize(Vector3 s) {
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

std::unique_ptr<btConvexShape> BoxCollider::MakeShape(Vector3 scale) const {
    // Mirrored scales are made positive, as half extents must be: size (1,2,1) at scale (-2,1,1)
    // gives (1,1,0.5).
    Vector3 h = Scale(Abs(size_), Abs(scale)) * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(Thick(h.x), Thick(h.y), Thick(h.z)));
    // Bullet's margin is taken out of the box, so a thin box keeps its size but loses rounding.
    return box;
}

void SphereCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

std::unique_ptr<btConvexShape> SphereCollider::MakeShape(Vector3 scale) const {
    Vector3 s = Abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1,3,2) becomes 1.5.
    return std::make_unique<btSphereShape>(Thick(std::fabs(radius_) * MaxOf(s.x, MaxOf(s.y, s.z))));
}

void CapsuleCollider::SetRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (h == height_) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Clamped before the comparison, so passing 7 when the direction is already 2 changes nothing.
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

// A capsule along `axis` with its total height and radius scaled like the object.
std::unique_ptr<btConvexShape> MakeCapsule(int axis, float radius, float height, Vector3 scale) {
    Vector3 s = Abs(scale);
    float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
    float across = axis == 0 ? MaxOf(s.y, s.z) : axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y);
    float r = Thick(std::fabs(radius) * across);
    // Bullet's capsule height runs between the cap centres, so both caps come off the total.
    // Height 2 with radius 0.5 leaves 1; height 0.5 would leave -0.5, so it becomes 0 and the
    // capsule is a ball 1 across, taller than asked.
    float cylinder = MaxOf(0, std::fabs(height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btConvexShape> CapsuleCollider::MakeShape(Vector3 scale) const {
    return MakeCapsule(direction_, radius_, height_, scale);
}

void RegisterPhysicsComponents() {
    RegisterComponent<Collider>();
    RegisterComponent<BoxCollider>();
    RegisterComponent<SphereCollider>();
    RegisterComponent<CapsuleCollider>();
    RegisterComponent<Rigidbody>();
    RegisterComponent<CharacterController>();
}

}  // namespace tv
