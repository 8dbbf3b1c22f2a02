#pragma once
// The ship's posts "CaptainBoxCollider" and "PilotBoxCollider" and the command centre
// "BombBoxCollider", told apart by their object names. A robber on each post sails the ship (the
// session manager ends the round); entering the command centre tells the player what can be done.
#include "platform/core/Component.h"

namespace tv {
class Collider;
}

class CRColliderProcess : public tv::Component {
    TV_COMPONENT(CRColliderProcess)
public:
    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(tv::Collider* other) override;
    void OnTriggerExit(tv::Collider* other) override;
    // A respawned player stands on no post.
    void OnRespawn();

private:
    void FollowEvents(bool on);
};
