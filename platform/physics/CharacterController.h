#pragma once
// The character controller: a capsule moved by the game with collide-and-slide, not by forces.
// It is a collider, so rays hit it and triggers see it; triggers never block it.
#include "platform/physics/Collider.h"

namespace tv {

enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public Collider {
    TV_COMPONENT(CharacterController)
public:
    // Moves by `motion` (a displacement), sliding along what it hits, climbing steps up to
    // `stepOffset` and walking slopes up to `slopeLimit`. Returns what it touched.
    int Move(Vector3 motion);
    bool isGrounded() const { return grounded_; }
    // The velocity of the last move: the distance actually travelled over the frame time.
    Vector3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

    float height() const { return height_; }
    void SetHeight(float h);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float s) { stepOffset_ = s < 0 ? 0 : s; }
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = Clamp(degrees, 0, 180); }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float w) { skinWidth_ = w < 1e-4f ? 1e-4f : w; }

    std::unique_ptr<btConvexShape> MakeShape(Vector3 scale) const override;
    // Always upright: the object's rotation does not tilt the capsule.
    void WorldPose(Vector3& position, Quaternion& rotation) const override;

private:
    struct Sweep;
    struct Outcome {
        Vector3 pos;
        int flags = kCollidedNone;
        bool grounded = false;
        bool stepped = false;  // raised by the step offset
        bool steep = false;    // ended on ground too steep to stand on
    };
    // One attempt at a move of the capsule from `pos`, with or without the step offset.
    Outcome Slide(Vector3 pos, Vector3 motion, bool wasGrounded, bool step) const;
    bool Cast(Vector3 from, Vector3 motion, Sweep& out) const;
    // Pushes the capsule out of solid colliders it overlaps (after a teleport or a body moved in).
    Vector3 Depenetrate(Vector3 pos) const;
    bool Walkable(Vector3 normal) const;
    Vector3 SurfaceBelow(const Sweep& s, Vector3 center) const;
    void Place(Vector3 shapePos);

    float height_ = 2.0f;
    float radius_ = 0.5f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.08f;
    bool grounded_ = false;
    int flags_ = kCollidedNone;
    Vector3 velocity_;
};

}  // namespace tv
