/*
 * Keeps a camera behind and above a target, or lets it orbit that target while a rotate flag is
 * set. Start places it once; LateUpdate then takes one of two paths each frame, free orbit or
 * eased follow. Without a target, both leave the camera where it is.
 */
#include "battle/MiniMap.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"

TV_DEFINE_COMPONENT(MiniMap)
void MiniMap::Describe(tv::TypeBuilder<MiniMap>& t) {
    t.Field("target", &MiniMap::target)
        .Field("cameraTagName", &MiniMap::cameraTagName)
        .Field("walkDistance", &MiniMap::walkDistance)
        .Field("runDisatance", &MiniMap::runDisatance)
        .Field("height", &MiniMap::height)
        .Field("xSpeed", &MiniMap::xSpeed)
        .Field("ySpeed", &MiniMap::ySpeed)
        .Field("heightDamping", &MiniMap::heightDamping)
        .Field("rotationDamping", &MiniMap::rotationDamping)
        .Field("_x", &MiniMap::_x)
        .Field("_y", &MiniMap::_y)
        .Field("_camButtonDown", &MiniMap::_camButtonDown)
        .Field("_rotateCameraKeyPressed", &MiniMap::_rotateCameraKeyPressed);
}

void MiniMap::Start() {
    tv::Transform* t = target.get();
    if (!t) return;
    tv::Vector3 p = t->position();
    transform()->SetPosition({p.x, p.y + height, p.z - walkDistance});
    transform()->LookAt(t);
}

void MiniMap::LateUpdate() {
    tv::Transform* t = target.get();
    if (!t) return;
    float dt = tv::GameTime().deltaTime();
    const tv::Input& in = tv::Input::Current();
    if (_rotateCameraKeyPressed || _camButtonDown) {
        float h =
            _rotateCameraKeyPressed ? in.GetAxis("Rotate Camera Horizontal Buttons") : in.GetAxis("Mouse X");
        float v =
            _rotateCameraKeyPressed ? in.GetAxis("Rotate Camera Vertical Buttons") : in.GetAxis("Mouse Y");
        // The turn adds up per frame, not per second: an axis value of 1 with xSpeed 250 adds 250
        // * 0.02 = 5 degrees.
        _x += h * xSpeed * 0.02f;
        _y -= v * ySpeed * 0.02f;
        tv::Quaternion rot = tv::Quaternion::Euler(_y, _x, 0);
        transform()->SetRotation(rot);
        transform()->SetPosition(t->position() + rot * tv::Vector3{0, 0, -walkDistance});
        return;
    }
    // Clamp01 stops a long frame from overshooting: damping 3 over 0.5 s gives 1.5, cut to 1,
    // which lands exactly on the target's yaw.
    float yaw =
        tv::LerpAngle(transform()->eulerAngles().y, t->eulerAngles().y, tv::Clamp01(rotationDamping * dt));
    float h = tv::Lerp(transform()->position().y, t->position().y + height, tv::Clamp01(heightDamping * dt));
    tv::Vector3 pos =
        t->position() - tv::Quaternion::Euler(0, yaw, 0) * tv::Vector3::Forward() * walkDistance;
    // Height eases at its own rate, so it replaces the offset's y before LookAt aims from the
    // final position.
    pos.y = h;
    transform()->SetPosition(pos);
    transform()->LookAt(t);
}
