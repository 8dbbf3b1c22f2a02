#pragma once
// Moves the local player from the virtual joystick and a few buttons: walking, attacking while
// walking, sprints, jumps, ladders, the chat screen's gestures; keeps the action the record sends;
// eases the camera back to its rest pose; and turns the view on drags over the right of the screen.
#include <map>
#include <string>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {
class Animation;
class AudioSource;
class CharacterController;
class UIJoystick;
}  // namespace tv

class CRJoyStickController : public tv::Component {
    TV_COMPONENT(CRJoyStickController)
public:
    static inline thread_local tv::Ref<CRJoyStickController> mInstance;

    // Units per second at full deflection.
    float moveSpeed = 3;
    float fireRate = 0;
    // Ladder displacement factor per frame.
    float climbSpeed = 1;
    bool isJumping = false;
    // Engine time at which the running touch jump started.
    float jumpTime = -10;
    tv::Ref<tv::CharacterController> charactercontroller;
    int32_t ctrlBulletNum = 0;
    tv::Ref<tv::AudioSource> walksound;
    float walkTime = 0;
    // This frame's velocity until it is scaled by the frame time.
    tv::Vector3 movement;
    bool movementflag = false;
    // The ladder latch of the prison world, read through its fields latchedToLadder and
    // climbDirection; found by type name, so it is not a scene field.
    tv::Ref<tv::Component> ladderPlayer;
    tv::Vector3 lateralMove;
    tv::Vector3 forwardMove;
    tv::Vector3 ladderMovement;
    tv::Ref<tv::GameObject> mainCamera;
    tv::Ref<tv::Animation> mainCameraAnimation;
    playerActionState actionState = playerActionState::idle;
    // Fire was pressed since the last frame.
    bool fireFlag = false;
    tv::Ref<tv::Transform> OldCamera;
    CRPlayerType m_PlayerType = CRPlayerType::PlayerRobber;
    tv::Ref<tv::UIJoystick> joystick;
    // Degrees the view turns per pixel of drag, times the stored "Sensitivity".
    float lookDegreesPerPixel = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void InitUIEvent();
    // A gesture chosen on the chat screen, as a CRActionStatus value.
    void OnGetCommand(int32_t actionstatus);

    tv::Routine CrouchOver(float t);
    tv::Routine DanceOver(float t);
    tv::Routine HappyOver(float t);
    tv::Routine HugOver(float t);
    tv::Routine PushupOver(float t);
    tv::Routine SitdownOver(float t);
    tv::Routine IdleAttackOver(float t);
    tv::Routine WalkAttackOver(float t);
    tv::Routine StopSprint(float SprintTime);

    static bool IsGesture(playerActionState s);
    static bool IsAttack(playerActionState s);

private:
    tv::Routine GestureOver(float t, playerActionState during, playerActionState after);
    tv::Vector2 Stick() const;
    bool OnLadder(tv::Vector3& climbDirection) const;
    void Look();
    void EaseCamera(float dt);
    float lookPitch_ = 0;
    std::map<int, bool> lookFingers_;  // fingers that began a look drag
};
