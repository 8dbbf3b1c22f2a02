/*
 * Turns trigger contacts into a latch that the movement controller reads. Entering a raised ladder
 * sets the latch and copies its direction; leaving it, holding Jump or a RaycastCheck that meets
 * nothing releases it.
 */
#include "match/CRLadderPlayer.h"

#include "match/CRLadder.h"
#include "match/CRProp.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

TV_DEFINE_COMPONENT(CRLadderPlayer)
void CRLadderPlayer::Describe(tv::TypeBuilder<CRLadderPlayer>& t) {
    // CRJoyStickController reads latchedToLadder and climbDirection by these names, so renaming
    // either would stop climbing without a compile error.
    t.Field("climbSpeed", &CRLadderPlayer::climbSpeed)
        .Field("climbDownThreshold", &CRLadderPlayer::climbDownThreshold)
        .Field("climbDirection", &CRLadderPlayer::climbDirection)
        .Field("lateralMove", &CRLadderPlayer::lateralMove)
        .Field("forwardMove", &CRLadderPlayer::forwardMove)
        .Field("ladderMovement", &CRLadderPlayer::ladderMovement)
        .Field("currentLadder", &CRLadderPlayer::currentLadder)
        .Field("latchedToLadder", &CRLadderPlayer::latchedToLadder)
        .Field("inLandingPad", &CRLadderPlayer::inLandingPad)
        .Field("mainCamera", &CRLadderPlayer::mainCamera)
        .Field("controller", &CRLadderPlayer::controller)
        .Field("landingPads", &CRLadderPlayer::landingPads)
        .Field("trigger", &CRLadderPlayer::trigger)
        .Field("ladderName", &CRLadderPlayer::ladderName)
        .Method("UnlatchLadder", &CRLadderPlayer::UnlatchLadder)
        .Method("RaycastCheck", &CRLadderPlayer::RaycastCheck);
}

namespace {
// A ladder that is up: tagged "Ladder" and its prop in the wall.
CRLadder* UpLadder(tv::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Ladder")) return nullptr;
    CRProp* prop = other->gameObject()->GetComponent<CRProp>();
    if (!prop || prop->m_Propstate != CRPropState::PropInWall) return nullptr;
    return other->gameObject()->GetComponent<CRLadder>();
}
}  // namespace

void CRLadderPlayer::Start() {
    mainCamera = tv::FindWithTag("MainCamera");
    controller = gameObject()->GetComponent<tv::CharacterController>();
    landingPads.clear();
}

void CRLadderPlayer::OnTriggerEnter(tv::Collider* other) {
    if (!UpLadder(other)) return;
    LatchLadder(other->gameObject(), transform()->position());
    trigger = true;
    ladderName = other->gameObject()->name();
}

void CRLadderPlayer::OnTriggerExit(tv::Collider* other) {
    // With overlapping ladders the last one entered holds the latch: after entering A and then B,
    // leaving A changes nothing. This needs ladders to have distinct object names.
    if (!UpLadder(other) || other->gameObject()->name() != ladderName) return;
    UnlatchLadder();
    trigger = false;
}

void CRLadderPlayer::FixedUpdate() {
    // The player may still be inside the trigger here; latching again takes a new OnTriggerEnter.
    if (latchedToLadder && tv::Input::Current().GetButton("Jump")) UnlatchLadder();
}

void CRLadderPlayer::LatchLadder(tv::GameObject* latchedLadder, tv::Vector3) {
    CRLadder* ladder = latchedLadder ? latchedLadder->GetComponent<CRLadder>() : nullptr;
    if (!ladder) return;
    currentLadder = ladder;
    latchedToLadder = true;
    climbDirection = ladder->ClimbDirection();
}

// climbDirection keeps its old value, so readers must check latchedToLadder first, as the movement
// controller does.
void CRLadderPlayer::UnlatchLadder() {
    latchedToLadder = false;
    currentLadder = nullptr;
}

void CRLadderPlayer::RaycastCheck() {
    tv::CharacterController* c = controller.get();
    if (!c) return;
    const tv::Vector3 centre = transform()->position() + c->center();
    // Distance from the centre to each end sphere of the capsule: height 2 and radius 0.5 give
    // 0.5. A capsule no taller than its two radii would give zero or less and is cast as a sphere.
    const float half = c->height() * 0.5f - c->radius();
    const tv::Vector3 up{0, half > 0 ? half : 0, 0};
    tv::RaycastHit hit;
    // Looks ahead by one radius. Whatever it hits keeps the latch, ladder or not.
    if (!tv::Physics::CapsuleCast(centre - up, centre + up, c->radius(), transform()->forward(), hit, c->radius())) {
        UnlatchLadder();
        trigger = false;
    }
}
