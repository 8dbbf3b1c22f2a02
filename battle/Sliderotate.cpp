/*
 * Turns finger drags into view rotation. Update first records the last two positions of up to two
 * moving fingers, then the branch for the chosen axes turns the differences into a yaw and a
 * clamped pitch and writes them to the transforms. Start must have found the view object for the
 * pitch to show in the two-axis mode. Sensitivity lives in the device preferences, which Start
 * reads and the slider handler writes.
 */
#include "battle/Sliderotate.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

template <>
struct tv::EnumNames<RotationAxes> {
    // Indexed by the enumerator's value, so the order must stay that of RotationAxes.
    static constexpr std::array<const char*, 3> names = {"MouseXAndY", "MouseX", "MouseY"};
};

TV_DEFINE_COMPONENT(Sliderotate)
void Sliderotate::Describe(tv::TypeBuilder<Sliderotate>& t) {
    t.Field("axes", &Sliderotate::axes)
        .Field("sensitivityX", &Sliderotate::sensitivityX)
        .Field("sensitivityY", &Sliderotate::sensitivityY)
        .Field("minimumX", &Sliderotate::minimumX)
        .Field("maximumX", &Sliderotate::maximumX)
        .Field("minimumY", &Sliderotate::minimumY)
        .Field("maximumY", &Sliderotate::maximumY)
        .Field("movedcount", &Sliderotate::movedcount)
        .Field("rotationY", &Sliderotate::rotationY)
        .Field("touchCount", &Sliderotate::touchCount)
        .Field("rotationDisabled", &Sliderotate::rotationDisabled)
        .Field("isRotating", &Sliderotate::isRotating)
        .Field("isRotating1", &Sliderotate::isRotating1)
        .Field("rotateCacheTime", &Sliderotate::rotateCacheTime)
        .Field("rotationX", &Sliderotate::rotationX)
        .Field("cameratransform", &Sliderotate::cameratransform)
        .Method("OnSliderChange", &Sliderotate::OnSliderChange);
}

void Sliderotate::Start() {
    if (tv::GameObject* look = tv::Find("LookObject")) cameratransform = look->transform();
    if (auto* body = gameObject()->GetComponent<tv::Rigidbody>()) body->SetFreezeRotation(true);
    // The stored preference replaces whatever the two fields held before; 3.2 applies when nothing
    // has been saved yet.
    sensitivityX = sensitivityY = tv::Device::Current().prefs().GetFloat("Sensitivity", 3.2f);
}

void Sliderotate::OnSliderChange(float val) {
    // A slider at 0.5 gives 0.5 * 6 + 1 = 4.
    sensitivityX = sensitivityY = val * 6 + 1;
    tv::Device::Current().prefs().SetFloat("Sensitivity", sensitivityX);
}

namespace {
void Follow(float& preX, float& preY, float& curX, float& curY, tv::Vector2 p) {
    // Four zeros mean that this finger has no history. Its first position then fills both pairs,
    // so the first difference is 0 and the view does not jump. A touch at x = 800 followed by 812
    // gives 0, then 12.
    if (preX == 0 && preY == 0 && curX == 0 && curY == 0) {
        preX = curX = p.x;
        preY = curY = p.y;
    } else {
        preX = curX;
        preY = curY;
        curX = p.x;
        curY = p.y;
    }
}
}  // namespace

void Sliderotate::Update() {
    const tv::Input& input = tv::Input::Current();
    isRotating = isRotating1 = false;
    float edge = input.screenWidth() * 0.35f;
    for (int i = 0; i < input.touchCount(); ++i) {
        tv::Touch t = input.GetTouch(i);
        // On a screen 1000 wide, touches left of x = 350 are ignored, as are fingers that did not
        // move this frame.
        if (t.phase != tv::TouchPhase::Moved || t.position.x < edge) continue;
        if (i == 0) {
            Follow(preX, preY, curX, curY, t.position);
            isRotating = true;
        } else if (i == 1) {
            Follow(preX1, preY1, curX1, curY1, t.position);
            isRotating1 = true;
        }
    }
    auto turn = [&](float dx, float dy) {
        // Yaw starts from the transform's present angle, so turns made elsewhere are kept, while
        // pitch accumulates in rotationY, where it can be clamped. At sensitivity 3.2, a 20-pixel
        // drag scaled by 0.1 turns 6.4 degrees.
        rotationX = transform()->localEulerAngles().y + dx * sensitivityX;
        rotationY = tv::Clamp(rotationY + dy * sensitivityY, minimumY, maximumY);
    };
    switch (axes) {
        case RotationAxes::MouseXAndY: {
            if (!isRotating && !isRotating1) {
                // With no finger moving, the history is wiped, so the next drag starts from a zero
                // difference instead of jumping from the old position.
                preX = curX = preY = curY = preX1 = curX1 = preY1 = curY1 = 0;
                return;
            }
            float dx = 0, dy = 0;
            if (isRotating) dx += curX - preX, dy += curY - preY;
            if (isRotating1) dx += curX1 - preX1, dy += curY1 - preY1;
            turn(dx * 0.1f, dy * 0.1f);
            transform()->SetLocalEulerAngles({0, rotationX, 0});
            if (tv::Transform* look = cameratransform.get()) look->SetLocalEulerAngles({-rotationY, 0, 0});
            break;
        }
        case RotationAxes::MouseX:
            if (touchCount < 3) {
                isRotating = false;
                preX = curX = preY = curY = 0;
                return;
            }
            turn((curX - preX) * 0.1f, (curY - preY) * 0.1f);
            isRotating = true;
            rotateCacheTime = 2;
            transform()->SetLocalEulerAngles({-rotationY, rotationX, 0});
            break;
        case RotationAxes::MouseY:
            // This mode reads the input axis instead of the touches, and tilts its own transform
            // while keeping the present yaw.
            rotationY = tv::Clamp(rotationY + input.GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            transform()->SetLocalEulerAngles({-rotationY, transform()->localEulerAngles().y, 0});
            break;
    }
}
