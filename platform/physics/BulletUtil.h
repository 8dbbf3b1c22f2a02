#pragma once
// Conversions between our maths types and Bullet's, and the collider behind a Bullet object.
#include <btBulletCollisionCommon.h>

#include "platform/core/Math.h"

namespace tv {

class Collider;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline Collider* ColliderOf(const btCollisionObject* o) {
    return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

inline bool InMask(int layer, int mask) {
    return (static_cast<uint32_t>(mask) >> (layer & 31)) & 1u;
}

}  // namespace tv

#include <memory>

namespace tv {
// A capsule along `axis` (0 X, 1 Y, 2 Z) with its total height and radius scaled like the object.
std::unique_ptr<btConvexShape> MakeCapsule(int axis, float radius, float height, Vector3 scale);
}  // namespace tv
