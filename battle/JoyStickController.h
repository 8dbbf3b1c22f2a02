#pragma once
// Walking with the on-screen joystick "stick", the fire button (a collider named "FireButton" under
// the touch camera), footsteps and gravity. The fire status is held 0.235 s after a tap so that the
// weapon still sees brief taps.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tv {
class Camera;
class CharacterController;
}  // namespace tv

class JoyStickController : public tv::Component {
    TV_COMPONENT(JoyStickController)
public:
    float moveSpeed = 7;
    float fireRate = 0;
    tv::Ref<tv::CharacterController> charactercontroller;
    int32_t ctrlBulletNum = 0;
    tv::Ref<tv::GameObject> audioFootStep;  // "PlayerFoot"
    tv::Ref<tv::Camera> cam;                // casts the touch rays
    float fireStatusHoldTimeCount = 0;      // seconds

    static constexpr float kFireHold = 0.235f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartFireStatusDelayHolding() { fireStatusHoldTimeCount = kFireHold; }
    void CutDownFireStatusDelayTimeCount(float timeTicket);
    // The touch camera of a battle scene, by its name.
    static const char* TouchCameraPath(const std::string& scene);
};
