#pragma once
// A camera: what the drawing phase renders and what screen points and rays are measured against.
// Screen points are in pixels with the origin at the bottom left.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
    TV_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;
    int cullingMask = -1;  // layers drawn
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Vector2 viewportPosition{0, 0};  // normalised viewport rectangle
    Vector2 viewportSize{1, 1};

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    // z of the screen point is the distance from the camera along its forward axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector2 screen) const;
    Vector3 ScreenCenterOnNearPlane() const {
        return ScreenToWorldPoint({pixelWidth() * 0.5f, pixelHeight() * 0.5f, nearClipPlane});
    }

    // The first enabled camera tagged "MainCamera" among active objects.
    static Camera* main();
};

}  // namespace tv
