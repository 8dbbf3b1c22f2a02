/*
 * Builds the small scenes the physics tests share and records what happens in them. The
 * constructor registers the test components and empties the journal; Object makes a placed object,
 * and the other builders put a collider, controller or body on one. Trigger handlers append lines
 * to the journal, which Count searches, while a Walker keeps its records on itself.
 */
#include "tests/physics/PhysicsFixture.h"

#include <algorithm>

#include "platform/core/Fields.h"

namespace physicstest {

TV_DEFINE_COMPONENT(ContactRecorder)
TV_DEFINE_COMPONENT(Walker)
TV_DEFINE_COMPONENT(Grabber)

void ContactRecorder::Describe(tv::TypeBuilder<ContactRecorder>&) {}
void Grabber::Describe(tv::TypeBuilder<Grabber>&) {}
void Walker::Describe(tv::TypeBuilder<Walker>& t) {
    t.Field("speed", &Walker::speed);
}

std::vector<std::string>& Journal() {
    // One journal per thread that outlives a single test, which is why the fixture's constructor
    // clears it. Handlers must run on the thread that reads it.
    static thread_local std::vector<std::string> journal;
    return journal;
}

void ContactRecorder::OnTriggerEnter(tv::Collider* other) {
    Journal().push_back(name() + ": enter " + other->name());
}

void ContactRecorder::OnTriggerExit(tv::Collider* other) {
    Journal().push_back(name() + ": exit " + other->name());
}

void Grabber::OnTriggerEnter(tv::Collider* other) {
    // Written first because the branch below may destroy this component's own object, after which
    // name() must not be called.
    Journal().push_back(name() + ": grab " + other->name());
    if (freeSelf)
        gameObject()->world().DestroyImmediate(gameObject());
    else
        other->SetEnabled(false);
}

void Walker::Update() {
    auto* cc = gameObject()->GetComponent<tv::CharacterController>();
    tv::Vector3 movement = speed;
    // Grounding here is the result of the previous move. Gravity is scaled by the frame time once,
    // so it acts as a constant falling speed.
    if (!cc->isGrounded()) movement += tv::Physics::gravity();
    cc->Move(movement * tv::GameTime().deltaTime());
    // Read after Move, so entry n of both vectors describes the outcome of the same Update.
    grounded.push_back(cc->isGrounded());
    verticalVelocity.push_back(cc->velocity().y);
}

PhysicsTest::PhysicsTest() {
    tv::RegisterPhysicsComponents();
    tv::RegisterComponent<ContactRecorder>();
    tv::RegisterComponent<Walker>();
    tv::RegisterComponent<Grabber>();
    Journal().clear();
}

tv::GameObject* PhysicsTest::Object(const std::string& name, tv::Vector3 pos, int layer) {
    tv::GameObject* go = dev.world().CreateObject(name);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    return go;
}

tv::BoxCollider* PhysicsTest::Box(const std::string& name, tv::Vector3 pos, tv::Vector3 size, bool trigger,
                                  int layer) {
    auto* box = Object(name, pos, layer)->AddComponent<tv::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

tv::BoxCollider* PhysicsTest::Floor(float halfWidth) {
    return Box("Floor", {0, -0.5f, 0}, {2 * halfWidth, 1, 2 * halfWidth});
}

tv::CharacterController* PhysicsTest::Player(tv::Vector3 feet, const std::string& name) {
    tv::GameObject* go = Object(name, feet);
    // The capsule is 2 high, so a center at 1 plus the skin width keeps its bottom one skin above
    // the origin; a controller resting that far off the floor then has its origin at y 0.
    auto* cc = go->AddComponent<tv::CharacterController>();
    // The object's origin at the feet, as the game's avatars are built.
    cc->SetCenter({0, 1.0f + cc->skinWidth(), 0});
    return cc;
}

tv::Rigidbody* PhysicsTest::Body(const std::string& name, tv::Vector3 pos, tv::Vector3 size) {
    tv::GameObject* go = Object(name, pos);
    go->AddComponent<tv::BoxCollider>()->SetSize(size);
    return go->AddComponent<tv::Rigidbody>();
}

// Matches whole entries only, so the text must be exact, as in "A: enter B".
int PhysicsTest::Count(const std::string& entry) const {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
}

}  // namespace physicstest
