#pragma once
// The force stage of an explosion: it goes off on the first frame (or after `delay`), hurts the
// bots and the player in `radius` by distance, pushes rigid bodies away, then the effect fades.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class ExplosionForce : public tv::Component {
    TV_COMPONENT(ExplosionForce)
public:
    float radius = 6;
    float force = 900;
    float upwardsModifier = 1;
    bool delayedStart = false;
    float delay = 0;
    float lifetime = 0.6f;  // the effect's object goes after this
    // Who fired it in a networked battle; empty in the single-player battle.
    std::string onlinePlayerTag;

    void Start() override;
    void SetMyTag(const std::string& id) { onlinePlayerTag = id; }
    // Goes off now: damage, push, then the delayed-start flag and delay are cleared.
    void GoOff();
    tv::Routine goOffLater(float seconds);

private:
    bool done_ = false;
};
