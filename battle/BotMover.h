#pragma once
// Walks a bot along navigation-mesh paths: up to its fighting distance of the target, then short
// side steps while it fights, and straight to a cover position when it runs. It never stands still
// for long while it has a target: a bot that makes no headway takes a fresh path.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class enemyLogic;

class BotMover : public tv::Component {
    TV_COMPONENT(BotMover)
public:
    float speed = 3.5f;        // metres per second
    float fightDistance = 12;  // closes in to this distance, then side-steps
    float arriveDistance = 0.6f;
    float repathSeconds = 0.5f;
    float turnSpeed = 540;  // degrees per second

    void Start() override;
    void Update() override;

    // Seconds since the bot last covered ground while it had a target (for tests and the soak).
    float stillSeconds() const { return still_; }
    const std::vector<tv::Vector3>& path() const { return path_; }

private:
    bool Repath(tv::Vector3 goal);
    tv::Vector3 PickSideStep(tv::Vector3 around);
    // A clear line from the bot's chest to the point: no wall in between.
    bool Sees(tv::Vector3 from, tv::Vector3 to) const;
    tv::Ref<enemyLogic> bot_;
    std::vector<tv::Vector3> path_;
    size_t next_ = 0;
    float sinceRepath_ = 1e9f;
    float still_ = 0;
    float progressTimer_ = 0;
    tv::Vector3 progressFrom_;
    tv::Vector3 lastGoal_;
    bool sideStepping_ = false;
    bool sees_ = false;
    float sinceSight_ = 1e9f;
};
