/*
 * Turns the on-screen stick, touches and keys into the soldier's movement and status. Each Update
 * runs down the fire hold, leaves if the battle is paused or the player dead, works out the step,
 * sets mStatus on PlayerLogic, and finally moves the character controller. No shot is made here:
 * firing is only a status, held for a while by fireStatusHoldTimeCount.
 */
#include "battle/JoyStickController.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleUtil.h"
#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "battle/WeaponHud.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Layout.h"

TV_DEFINE_COMPONENT(JoyStickController)
void JoyStickController::Describe(tv::TypeBuilder<JoyStickController>& t) {
    t.Field("moveSpeed", &JoyStickController::moveSpeed)
        .Field("fireRate", &JoyStickController::fireRate)
        .Field("charactercontroller", &JoyStickController::charactercontroller)
        .Field("ctrlBulletNum", &JoyStickController::ctrlBulletNum)
        .Field("audioFootStep", &JoyStickController::audioFootStep)
        .Field("cam", &JoyStickController::cam)
        .Field("fireStatusHoldTimeCount", &JoyStickController::fireStatusHoldTimeCount)
        .Method("StartFireStatusDelayHolding", &JoyStickController::StartFireStatusDelayHolding)
        .Method("CutDownFireStatusDelayTimeCount", &JoyStickController::CutDownFireStatusDelayTimeCount);
}

const char* JoyStickController::TouchCameraPath(const std::string& scene) {
    BattleMode mode = battle::ModeFromSceneName(scene);
    if (mode == BattleMode::LocalOnline)
        return scene.size() > 2 && scene.compare(scene.size() - 2, 2, "_1") == 0 ? "InGameMenu-Online/Camera"
                                                                                 : "InGameMenu-Local/Camera";
    return "InGameMenu/Camera";
}

void JoyStickController::Awake() {
    if (tv::GameObject* c = tv::Find(TouchCameraPath(tv::CurrentSceneName())))
        cam = c->GetComponent<tv::Camera>();
    audioFootStep = tv::Find("PlayerFoot");
}

void JoyStickController::Start() {
    charactercontroller = gameObject()->GetComponent<tv::CharacterController>();
}

void JoyStickController::CutDownFireStatusDelayTimeCount(float timeTicket) {
    // Stops at zero: 0.01 s left minus a 0.02 s frame gives 0, not a negative rest.
    fireStatusHoldTimeCount = std::max(0.0f, fireStatusHoldTimeCount - timeTicket);
}

void JoyStickController::Update() {
    float dt = tv::GameTime().deltaTime();
    // Placed before the pause and death checks, so the hold also runs out while the soldier is
    // frozen.
    CutDownFireStatusDelayTimeCount(dt);
    Game* game = Game::mInstance.get();
    PlayerLogic* player = PlayerLogic::mInstance.get();
    if ((game && game->PauseState) || (player && player->bDied)) return;
    tv::UIJoystick* stick = tv::UIJoystick::Find("stick");
    // Without a stick the rest of the frame is skipped, keyboard fire and gravity included.
    if (!stick) return;

    // The stick is read relative to the soldier's facing, so pushing it up walks the way he looks.
    tv::Vector3 dir = transform()->TransformDirection({stick->x(), 0, stick->y()});
    dir = dir.Normalized();
    // The larger axis sets the pace: a stick at (0.6, 0.8) walks at 0.8 of moveSpeed, in the
    // normalized direction.
    float speed = moveSpeed * std::max(std::fabs(stick->x()), std::fabs(stick->y()));
    tv::Vector3 step = dir * speed * dt;
    bool moving = step != tv::Vector3{};
    // Asks for the footstep sound on every 12th frame while moving, so its rhythm follows the
    // frame rate.
    if (moving && tv::GameTime().frameCount() % 12 == 0) battle::PlaySource(audioFootStep.get());

    auto setStatus = [&](PlayerStatus s) {
        if (player) player->mStatus = s;
    };
    bool fired = false;
    WeaponHud* hud = WeaponHud::mInstance.get();
    // Blocks both the touch button and the keys; with no WeaponHud in the scene, firing is
    // allowed.
    bool empty = hud && hud->noClips;
    const tv::Input& input = tv::Input::Current();
    tv::Camera* touchCam = cam.get();
    for (const tv::Touch& touch : input.touches()) {
        // A finger that is lifting or cancelled does not fire, while one resting on the button
        // fires on every frame.
        if (touch.phase != tv::TouchPhase::Began && touch.phase != tv::TouchPhase::Stationary &&
            touch.phase != tv::TouchPhase::Moved)
            continue;
        // Touches cannot be matched to the button without its camera, but the keys below still
        // work.
        if (!touchCam) break;
        tv::RaycastHit hit;
        // The button is an object in the scene with a collider, found by a ray of 18 units from
        // the touch camera.
        if (!tv::Physics::Raycast(touchCam->ScreenPointToRay(touch.position), hit, 18)) continue;
        if (hit.gameObject->name() != "FireButton" || empty) continue;
        setStatus(player && player->mWeaponType == WeaponType::BallisticKnife ? PlayerStatus::knifeFire
                                                                              : PlayerStatus::fire);
        StartFireStatusDelayHolding();
        fired = true;
        break;
    }
    // Keyboard players hold F (or the right mouse button) for the fire button.
    if (!fired && !empty && (input.GetKey("f") || input.GetMouseButton(1))) {
        setStatus(player && player->mWeaponType == WeaponType::BallisticKnife ? PlayerStatus::knifeFire
                                                                              : PlayerStatus::fire);
        StartFireStatusDelayHolding();
        fired = true;
    }
    // Walk and idle wait until the hold is spent, so the fire status lasts a little beyond the
    // last press.
    if (!fired && moving && fireStatusHoldTimeCount <= 0) setStatus(PlayerStatus::walk);
    if (input.touchCount() == 0 && !fired && fireStatusHoldTimeCount <= 0) setStatus(PlayerStatus::idle);

    tv::CharacterController* cc = charactercontroller.get();
    if (!cc) return;
    // One frame's gravity as a displacement: the controller's sweep stops it on the ground.
    if (!cc->isGrounded()) step += tv::Physics::gravity();
    // Walking and falling go through in a single move, which is made even when the stick is at
    // rest so that gravity still acts.
    cc->Move(step);
}
