#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace physicstest {

// Writes "<object>: enter <other object>" and "<object>: exit <other object>" to the journal.
class ContactRecorder : public tv::Component {
    TV_COMPONENT(ContactRecorder)
public:
    void OnTriggerEnter(tv::Collider* other) override;
    void OnTriggerExit(tv::Collider* other) override;
};

// Moves its controller the way the game's player does: a speed rebuilt every frame, the gravity
// vector added only while not on the ground, times the frame time.
class Walker : public tv::Component {
    TV_COMPONENT(Walker)
public:
    void Update() override;
    tv::Vector3 speed;
    std::vector<bool> grounded;  // after each move
    std::vector<float> verticalVelocity;
};

// On an enter, ends the contact from inside the handler: by freeing its own object at once, or by
// switching the other collider off.
class Grabber : public tv::Component {
    TV_COMPONENT(Grabber)
public:
    void OnTriggerEnter(tv::Collider* other) override;
    bool freeSelf = true;
};

std::vector<std::string>& Journal();

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();
    tv::GameObject* Object(const std::string& name, tv::Vector3 pos, int layer = 0);
    tv::BoxCollider* Box(const std::string& name, tv::Vector3 pos, tv::Vector3 size, bool trigger = false,
                         int layer = 0);
    // A floor whose top is at y = 0.
    tv::BoxCollider* Floor(float halfWidth = 50);
    // A controller (height 2, radius 0.5) standing with its feet at `feet`.
    tv::CharacterController* Player(tv::Vector3 feet, const std::string& name = "Player");
    tv::Rigidbody* Body(const std::string& name, tv::Vector3 pos, tv::Vector3 size);
    int Count(const std::string& entry) const;

    tv::Device dev;
};

}  // namespace physicstest
