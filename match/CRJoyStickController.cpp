/*
 * Runs the local player's frame in Update: stick or ladder, fire, jump button, rest check,
 * gravity, touch jump and sprint build one displacement for a single Move, then the camera and the
 * drags follow. The shared hinge is actionState: Update and OnGetCommand set it, and the timed
 * gesture and attack routines close it only if it still holds their value. Touch jumps arrive
 * through the stored setting OnJump, sprints through m_bRun and attacks through fireFlag, each
 * cleared once taken.
 */
#include "match/CRJoyStickController.h"

#include <cmath>

#include "match/CRFieldAccess.h"
#include "match/CRGame.h"
#include "match/CRInput.h"
#include "match/CRPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"

TV_DEFINE_COMPONENT(CRJoyStickController)
void CRJoyStickController::Describe(tv::TypeBuilder<CRJoyStickController>& t) {
    t.Field("moveSpeed", &CRJoyStickController::moveSpeed)
        .Field("fireRate", &CRJoyStickController::fireRate)
        .Field("climbSpeed", &CRJoyStickController::climbSpeed)
        .Field("isJumping", &CRJoyStickController::isJumping)
        .Field("jumpTime", &CRJoyStickController::jumpTime)
        .Field("charactercontroller", &CRJoyStickController::charactercontroller)
        .Field("ctrlBulletNum", &CRJoyStickController::ctrlBulletNum)
        .Field("walksound", &CRJoyStickController::walksound)
        .Field("walkTime", &CRJoyStickController::walkTime)
        .Field("movement", &CRJoyStickController::movement)
        .Field("movementflag", &CRJoyStickController::movementflag)
        .Field("lateralMove", &CRJoyStickController::lateralMove)
        .Field("forwardMove", &CRJoyStickController::forwardMove)
        .Field("ladderMovement", &CRJoyStickController::ladderMovement)
        .Field("mainCamera", &CRJoyStickController::mainCamera)
        .Field("mainCameraAnimation", &CRJoyStickController::mainCameraAnimation)
        .Field("actionState", &CRJoyStickController::actionState)
        .Field("fireFlag", &CRJoyStickController::fireFlag)
        .Field("OldCamera", &CRJoyStickController::OldCamera)
        .Field("m_PlayerType", &CRJoyStickController::m_PlayerType)
        .Field("joystick", &CRJoyStickController::joystick)
        .Field("lookDegreesPerPixel", &CRJoyStickController::lookDegreesPerPixel)
        .Method("OnGetCommand", &CRJoyStickController::OnGetCommand)
        .Routine("CrouchOver", &CRJoyStickController::CrouchOver)
        .Routine("DanceOver", &CRJoyStickController::DanceOver)
        .Routine("HappyOver", &CRJoyStickController::HappyOver)
        .Routine("HugOver", &CRJoyStickController::HugOver)
        .Routine("PushupOver", &CRJoyStickController::PushupOver)
        .Routine("SitdownOver", &CRJoyStickController::SitdownOver)
        .Routine("IdleAttackOver", &CRJoyStickController::IdleAttackOver)
        .Routine("WalkAttackOver", &CRJoyStickController::WalkAttackOver)
        .Routine("StopSprint", &CRJoyStickController::StopSprint);
}

namespace {
using S = playerActionState;
constexpr float kStickRest = 1e-4f;
constexpr float kAttackTime = 0.333f;
constexpr float kSprintTime = 5.0f;
constexpr float kLookStart = 0.35f;  // drags that begin left of this share of the width are not looks
constexpr float kPitchLimit = 35;

float Now() {
    return static_cast<float>(tv::GameTime().time());
}

// The push of a touch jump by the time since it started: rising, then sinking, as the table goes.
struct JumpStep {
    float until, f, t;
    bool rising;
};
// Sorted by until, because Update takes the first row beyond the elapsed time. A row moves the
// player f * (1 - t) units per second: 2.24 for 0.3 s, 1.98 for 0.1 s and 0.45 for 0.1 s, about
// 0.92 units up, which the last three rows undo. The final 1.0 has to agree with the one-second
// limit in Update.
constexpr JumpStep kJump[] = {{0.3f, 3.2f, 0.3f, true},  {0.4f, 2.2f, 0.1f, true},  {0.5f, 0.5f, 0.1f, true},
                              {0.6f, 0.5f, 0.1f, false}, {0.7f, 2.2f, 0.1f, false}, {1.0f, 3.2f, 0.3f, false}};
}  // namespace

// A range test, so the order of playerActionState matters: a state declared between sitDown and
// hugComplete counts as a gesture. hugComplete is included, so a finished hug stays while the
// stick rests.
bool CRJoyStickController::IsGesture(playerActionState s) {
    return s >= S::sitDown && s <= S::hugComplete;
}
// The Complete states do not count, so the first resting frame after an attack has ended falls
// back to idle.
bool CRJoyStickController::IsAttack(playerActionState s) {
    return s == S::idleattack || s == S::walkattack;
}

void CRJoyStickController::Awake() {
    mInstance = this;
    // A tap left over from an earlier scene must not jump.
    tv::StoredSettings().SetInt("OnJump", 0);
    if (tv::GameObject* foot = tv::Find("PlayerFoot")) walksound = foot->GetComponent<tv::AudioSource>();
    if (tv::TemplateRef t = tv::LoadResource("Joystick"))
        if (tv::GameObject* go = tv::Instantiate(t)) joystick = go->GetComponentInChildren<tv::UIJoystick>(true);
}

void CRJoyStickController::Start() {
    charactercontroller = gameObject()->GetComponent<tv::CharacterController>();
    if (!ladderPlayer) ladderPlayer = gameObject()->GetComponent("CRLadderPlayer");
    if (tv::GameObject* cam = tv::FindWithTag("MainCamera")) {
        mainCamera = cam;
        mainCameraAnimation = cam->GetComponent<tv::Animation>();
    }
    if (tv::Animation* anim = mainCameraAnimation.get()) {
        // Each factor multiplies the clip's present speed. The waits in OnGetCommand's table are
        // separate numbers and do not follow a change made here.
        const std::pair<const char*, float> slower[] = {{"PlayerCrouch", 0.6f},  {"PlayerDance", 0.7f},
                                                        {"PlayerHappy", 0.53f},  {"PlayerHug", 0.53f},
                                                        {"PlayerHandup", 0.4f},  {"PlayerSitdown", 0.666f}};
        for (auto [clip, f] : slower) anim->SetSpeed(clip, anim->GetSpeed(clip) * f);
    }
    if (tv::GameObject* old = tv::Find("OldCamera")) OldCamera = old->transform();
    if (CRPlayer* player = CRPlayer::mInstance.get()) m_PlayerType = player->m_Playertype;
    if (m_PlayerType == CRPlayerType::PlayerCop) moveSpeed *= 1.5f;
    InitUIEvent();
}

// The chat screen raises its commands through the front end; until it is in the scene, the
// commands arrive by name ("OnGetCommand").
void CRJoyStickController::InitUIEvent() {}

void CRJoyStickController::OnDisable() {}

void CRJoyStickController::OnDestroy() {
    // Another controller may have taken the slot in its Awake; clearing it regardless would drop
    // that one.
    if (mInstance == this) mInstance = nullptr;
}

tv::Vector2 CRJoyStickController::Stick() const {
    tv::UIJoystick* j = joystick.get();
    return j ? j->value() : tv::Vector2{};
}

// A missing or non-boolean latchedToLadder counts as not latched. A direction that is not a
// three-part array still counts as latched and leaves the argument as the caller passed it.
bool CRJoyStickController::OnLadder(tv::Vector3& climbDirection) const {
    tv::Component* latch = ladderPlayer.get();
    if (!latch) return false;
    auto latched = crfield::Get(latch, "latchedToLadder");
    if (!latched || !latched->is_boolean() || !latched->get<bool>()) return false;
    auto dir = crfield::Get(latch, "climbDirection");
    if (dir && dir->is_array() && dir->size() == 3 && (*dir)[0].is_number())
        climbDirection = {(*dir)[0].get<float>(), (*dir)[1].get<float>(), (*dir)[2].get<float>()};
    return true;
}

void CRJoyStickController::Update() {
    CRGame* game = CRGame::mInstance.get();
    if (!game || game->m_Gamestate != CRGameState::InGame) {
        isJumping = false;
        return;
    }
    CRPlayer* player = CRPlayer::mInstance.get();
    if (player && player->m_Lifestate == CRLifeState::Died) return;

    const float dt = tv::GameTime().deltaTime();
    const float now = Now();
    tv::CharacterController* cc = charactercontroller.get();
    const bool grounded = cc && cc->isGrounded();
    const tv::Vector2 stick = Stick();
    const float X = stick.x, Y = stick.y;
    const tv::Vector3 d = transform()->TransformDirection({X, 0, Y}).Normalized();
    movement = d;

    tv::Vector3 climb;
    const bool onLadder = OnLadder(climb);
    if (onLadder) {
        actionState = S::onladder;
        const tv::Vector3 c = climb.Normalized();
        const float s = Y > 0 ? 1.0f : -1.0f;
        lateralMove = transform()->TransformDirection({std::fabs(X), 0, std::fabs(Y)});
        // For Y other than 0 the climbing part equals the unit ladder direction times Y; at 0 it
        // vanishes whatever s is. With climbSpeed 0.1, Y 0.5 climbs 0.05 units per frame before
        // the lateral part is added.
        ladderMovement = (c * (std::fabs(Y) * s) + lateralMove) * climbSpeed;
    } else {
        const float ax = std::fabs(X), ay = std::fabs(Y);
        // True for any stick off zero, with k the larger axis. At (0.6, 0.8) and moveSpeed 3, k is
        // 0.8 and the player goes 2.4 units per second in the stick's direction. Setting walk here
        // also breaks off a running gesture.
        if ((Y != 0 && ay > ax) || (X != 0 && ay <= ax)) {
            const float k = (Y != 0 && ay > ax) ? ay : ax;
            movement = d * (k * moveSpeed);
            actionState = S::walk;
        }
        if (fireFlag) {
            // The lunge multiplies by the speed a second time, as players know it.
            bool lunge = false;
            // With the stick at (0.6, 0.8) and speed 3, movement goes from 2.4 to 2.4 * 2.4 = 5.76
            // units per second, for this frame alone.
            if (X != 0 && ay > ax) movement *= ay * moveSpeed, lunge = true;
            else if (Y != 0 && ay <= ax) movement *= ax * moveSpeed, lunge = true;
            if (lunge) {
                actionState = S::walkattack;
                StartCoroutine(WalkAttackOver(kAttackTime), "WalkAttackOver");
            }
        }
        if (grounded && tv::Input::Current().GetButton("Jump")) {
            movement.y += 12;
            actionState = S::jump;
        }
    }

    if (std::fabs(X) <= kStickRest && std::fabs(Y) <= kStickRest) {
        // Gestures and attacks outlast a resting stick until their routines end them. Any other
        // state becomes idle, onladder included, and Move below then takes movement instead of
        // ladderMovement.
        if (!IsGesture(actionState) && !IsAttack(actionState)) actionState = S::idle;
        if (fireFlag) {
            actionState = S::idleattack;
            StartCoroutine(IdleAttackOver(kAttackTime), "IdleAttackOver");
        }
    }

    const tv::Vector3 g = tv::Physics::gravity();
    // Gravity acts as a fixed velocity, not an acceleration: movement starts afresh each frame, so
    // a fall gains no speed. On a ladder it would pull the player down, so it is left out.
    if (!grounded && !onLadder) movement += g;

    tv::Prefs& prefs = tv::StoredSettings();
    // OnJump is a one-slot request, taken only on the ground, off a ladder and with no jump
    // running. Resetting it at once keeps one tap from starting a second jump after landing.
    if (!isJumping && grounded && !onLadder && prefs.GetInt("OnJump", 0) == 1) {
        prefs.SetInt("OnJump", 0);
        jumpTime = now;
        isJumping = true;
    }
    const float e = now - jumpTime;
    if (isJumping && e < 1) {
        if (prefs.GetInt("OnJump", 0) == 1) prefs.SetInt("OnJump", 0);
        for (const JumpStep& step : kJump) {
            if (e >= step.until) continue;
            const tv::Vector3 p{0, step.f * (1 - step.t), 0};
            // In the air movement already contains g, and both forms cancel it: g + (p - g) leaves
            // p, g - (p + g) leaves -p. So 0.35 s into the jump the player rises at 1.98 units per
            // second, and at 0.65 s sinks at the same rate.
            movement += step.rising ? p - g : -(p + g);
            break;
        }
    }
    // Ends on any late frame too, so a skipped frame cannot leave the jump running.
    if (e >= 1) isJumping = false;

    // Both movements were computed above, so the new speeds count from the next frame. Clearing
    // m_bRun makes one request start one sprint.
    if (CRInput* input = CRInput::mInstance.get(); input && input->m_bRun) {
        input->m_bRun = false;
        moveSpeed = m_PlayerType == CRPlayerType::PlayerCop ? 6.12f : 5.1f;
        climbSpeed = 0.15f;
        StartCoroutine("StopSprint", tv::Value(kSprintTime));
    }

    // Turns velocity into displacement, so it must follow every velocity term above.
    // ladderMovement is left out because climbSpeed already works per frame.
    movement *= dt;

    if (actionState == S::walk || actionState == S::walkattack) {
        // Not reset on stopping, so short walks add up: 0.3 s now and 0.25 s later still sound a
        // step.
        walkTime += dt;
        if (walkTime > 0.5f) {
            if (tv::AudioSource* foot = walksound.get()) foot->Play();
            walkTime = 0;
        }
    }

    if (cc) cc->Move(actionState == S::onladder ? ladderMovement : movement);
    fireFlag = false;

    // Gesture clips play on the camera itself, and easing it toward the rest pose meanwhile would
    // work against them.
    if (!IsGesture(actionState) && !IsAttack(actionState)) EaseCamera(dt);
    Look();
}

// Covers a share of the remaining distance per frame, slowing near the rest pose: at 60 frames per
// second f is 0.05, or 5 percent. The clamp keeps a frame longer than a third of a second from
// overshooting.
void CRJoyStickController::EaseCamera(float dt) {
    tv::GameObject* cam = mainCamera.get();
    tv::Transform* rest = OldCamera.get();
    if (!cam || !rest) return;
    const float f = tv::Clamp01(3 * dt);
    tv::Transform* t = cam->transform();
    t->SetPosition(tv::Lerp(t->position(), rest->position(), f));
    t->SetRotation(tv::Lerp(t->rotation(), rest->rotation(), f));
}

// Whether a finger may turn the view is settled when it goes down and kept by finger id until it
// lifts, so a drag that wanders left or onto a widget keeps turning. A finger without an entry is
// ignored.
void CRJoyStickController::Look() {
    const tv::Input& in = tv::Input::Current();
    const tv::UIEventSystem* ui = tv::Device::Current().FindService<tv::UIEventSystem>();
    const float startX = kLookStart * static_cast<float>(in.screenWidth());
    for (const tv::Touch& touch : in.touches()) {
        if (touch.phase == tv::TouchPhase::Began) {
            const bool onWidget = ui && ui->IsPointerOnWidget(touch.fingerId);
            lookFingers_[touch.fingerId] = !onWidget && touch.position.x >= startX;
        } else if (touch.phase == tv::TouchPhase::Ended || touch.phase == tv::TouchPhase::Canceled) {
            lookFingers_.erase(touch.fingerId);
        } else if (touch.phase == tv::TouchPhase::Moved) {
            auto it = lookFingers_.find(touch.fingerId);
            if (it == lookFingers_.end() || !it->second) continue;
            // With the defaults a pixel is 0.1 * 3.2 = 0.32 degrees, so a 100-pixel drag turns 32
            // degrees.
            const float turn = lookDegreesPerPixel * tv::StoredSettings().GetFloat("Sensitivity", 3.2f);
            const float yaw = transform()->localEulerAngles().y + touch.deltaPosition.x * turn;
            transform()->SetLocalEulerAngles({0, yaw, 0});
            // Pitch has its own signed field so that it can be clamped either way. It goes to the
            // LookObject child, since tilting the body would also tilt the walking direction.
            lookPitch_ = tv::Clamp(lookPitch_ + touch.deltaPosition.y * turn, -kPitchLimit, kPitchLimit);
            if (tv::Transform* view = transform()->Find("LookObject")) view->SetLocalEulerAngles({-lookPitch_, 0, 0});
        }
    }
}

// The table ties each command to its state, its camera clip and the routine that ends the state. A
// value without a row is logged and changes nothing. If the stick is deflected, the next movement
// update replaces the gesture's state.
void CRJoyStickController::OnGetCommand(int32_t actionstatus) {
    tv::CurrentLog().Info("OnGetCommand");
    struct Gesture {
        CRActionStatus command;
        const char* log;
        S state;
        const char* clip;
        tv::Routine (CRJoyStickController::*over)(float);
        const char* routine;
        float time;
    };
    static constexpr Gesture kGestures[] = {
        {CRActionStatus::SitDown, "SitDown", S::sitDown, "PlayerSitdown", &CRJoyStickController::SitdownOver, "SitdownOver", 0.666f},
        {CRActionStatus::Crouch, "Crouch", S::crouch, "PlayerCrouch", &CRJoyStickController::CrouchOver, "CrouchOver", 0.6f},
        {CRActionStatus::PushUp, "PushUp", S::pushup, "PlayerHandup", &CRJoyStickController::PushupOver, "PushupOver", 0.4f},
        {CRActionStatus::Dance, "Dance", S::dance, "PlayerDance", &CRJoyStickController::DanceOver, "DanceOver", 1.666f},
        {CRActionStatus::Happy, "Happy", S::happy, "PlayerHappy", &CRJoyStickController::HappyOver, "HappyOver", 0.532f},
        {CRActionStatus::Hug, "Hug", S::hug, "PlayerHug", &CRJoyStickController::HugOver, "HugOver", 0.532f},
    };
    for (const Gesture& g : kGestures) {
        if (static_cast<int32_t>(g.command) != actionstatus) continue;
        tv::CurrentLog().Info(g.log);
        actionState = g.state;
        if (tv::Animation* anim = mainCameraAnimation.get()) anim->CrossFade(g.clip);
        StartCoroutine((this->*g.over)(g.time), g.routine);
        return;
    }
}

// The wait ends about two frames early: 0.6 s at 60 frames per second becomes about 0.567 s. The
// state is checked afterwards so that walking off or a different gesture in the meantime is not
// undone.
tv::Routine CRJoyStickController::GestureOver(float t, playerActionState during, playerActionState after) {
    co_await tv::WaitSeconds{t - 2 * tv::GameTime().deltaTime()};
    if (actionState == during) actionState = after;
}
tv::Routine CRJoyStickController::SitdownOver(float t) {
    return GestureOver(t, S::sitDown, S::sitDownComplete);
}
tv::Routine CRJoyStickController::CrouchOver(float t) {
    return GestureOver(t, S::crouch, S::crouchComplete);
}
tv::Routine CRJoyStickController::PushupOver(float t) {
    return GestureOver(t, S::pushup, S::pushupComplete);
}
tv::Routine CRJoyStickController::DanceOver(float t) {
    return GestureOver(t, S::dance, S::idle);
}
tv::Routine CRJoyStickController::HappyOver(float t) {
    return GestureOver(t, S::happy, S::idle);
}
tv::Routine CRJoyStickController::HugOver(float t) {
    return GestureOver(t, S::hug, S::hugComplete);
}

tv::Routine CRJoyStickController::IdleAttackOver(float t) {
    co_await tv::WaitSeconds{t};
    if (actionState == S::idleattack) actionState = S::idleattackComplete;
}
// Finds walkattack still set if the stick was let go right after the lunge; while it stays
// deflected, Update has already put another state in its place.
tv::Routine CRJoyStickController::WalkAttackOver(float t) {
    co_await tv::WaitSeconds{t};
    if (actionState == S::walkattack) actionState = S::walkattackComplete;
}

// Writes fixed speeds, not those from before the sprint. 4.5 and 3 match what Start makes of the
// default moveSpeed, so the two places must change together.
tv::Routine CRJoyStickController::StopSprint(float SprintTime) {
    co_await tv::WaitSeconds{SprintTime};
    moveSpeed = m_PlayerType == CRPlayerType::PlayerCop ? 4.5f : 3.0f;
    climbSpeed = 0.1f;
}
