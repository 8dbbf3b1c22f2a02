/*
 * Maps between screen pixels and world space for a camera. Both directions first place the point
 * within the camera's viewport, then scale it by half the view's height and width at the point's
 * depth; ScreenPointToRay is built on the screen-to-world direction. Sizes are read from the
 * current device at each call, so results follow a change of screen size.
 */
#include "platform/core/Camera.h"

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tv {

TV_DEFINE_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("viewportPosition", &Camera::viewportPosition)
        .Field("viewportSize", &Camera::viewportSize);
}

float Camera::pixelWidth() const { return Device::Current().screenWidth() * viewportSize.x; }
float Camera::pixelHeight() const { return Device::Current().screenHeight() * viewportSize.y; }
// A viewport without height gives 1, which avoids a division by zero.
float Camera::aspect() const {
    float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// On an 800 by 600 screen with a full viewport, s.x = 600 gives nx = 0.5. With orthographicSize 5,
// halfW is about 6.67 and local x about 3.33.
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    float w = pixelWidth(), h = pixelHeight();
    float vx = Device::Current().screenWidth() * viewportPosition.x;
    float vy = Device::Current().screenHeight() * viewportPosition.y;
    // Normalised device coordinates -1..1.
    float nx = w > 0 ? ((s.x - vx) / w) * 2 - 1 : 0;
    float ny = h > 0 ? ((s.y - vy) / h) * 2 - 1 : 0;
    // The perspective view grows with depth: 60 degrees at depth 10 gives a half height of about
    // 5.77. The orthographic one ignores depth.
    float halfH = orthographic ? orthographicSize : s.z * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float halfW = halfH * aspect();
    Vector3 local{nx * halfW, ny * halfH, s.z};
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform* t = transform();
    Vector3 local = t->rotation().Inverse() * (world - t->position());
    float w = pixelWidth(), h = pixelHeight();
    float vx = Device::Current().screenWidth() * viewportPosition.x;
    float vy = Device::Current().screenHeight() * viewportPosition.y;
    // The absolute depth keeps the extents positive for points behind the camera; the negative z
    // returned tells callers that the point is behind.
    float halfH = orthographic ? orthographicSize : std::fabs(local.z) * std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float halfW = halfH * aspect();
    // A point at zero depth has no perspective projection, so the viewport's centre is returned
    // instead of dividing by zero.
    if (halfH <= 0 || halfW <= 0) return {vx + w / 2, vy + h / 2, local.z};
    float nx = local.x / halfW, ny = local.y / halfH;
    return {vx + (nx + 1) * 0.5f * w, vy + (ny + 1) * 0.5f * h, local.z};
}

// Orthographic rays are parallel to the forward axis. Perspective rays take their direction from
// two points one unit apart in depth, and both kinds start on the near plane, not at the camera.
Ray Camera::ScreenPointToRay(Vector2 s) const {
    Vector3 nearP = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
    if (orthographic) return {nearP, transform()->forward()};
    Vector3 farP = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1});
    return {nearP, (farP - nearP).Normalized()};
}

Camera* Camera::main() {
    for (GameObject* go : CurrentWorld().FindGameObjectsWithTag("MainCamera"))
        if (Camera* c = go->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace tv
