#pragma once
// On the local player: latches onto a ladder that is up when the player walks into it, and lets go
// when the player walks out of that ladder or holds "Jump". The climbing itself is the movement
// controller's, along `climbDirection` while `latchedToLadder`.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/CharacterController.h"

class CRLadder;

class CRLadderPlayer : public tv::Component {
    TV_COMPONENT(CRLadderPlayer)
public:
    float climbSpeed = 6;
    float climbDownThreshold = -0.4f;
    tv::Vector3 climbDirection;
    tv::Vector3 lateralMove;
    tv::Vector3 forwardMove;
    tv::Vector3 ladderMovement;
    tv::Ref<CRLadder> currentLadder;
    bool latchedToLadder = false;
    bool inLandingPad = false;
    tv::Ref<tv::GameObject> mainCamera;
    tv::Ref<tv::CharacterController> controller;
    std::vector<tv::Ref<tv::GameObject>> landingPads;
    // Inside the latched ladder's trigger.
    bool trigger = false;
    // Object name of the ladder last latched.
    std::string ladderName;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(tv::Collider* other) override;
    void OnTriggerExit(tv::Collider* other) override;

    void LatchLadder(tv::GameObject* latchedLadder, tv::Vector3 collisionWaypoint);
    void UnlatchLadder();
    void RaycastCheck();
};
