#include <nlohmann/json.hpp>

#include "tests/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

using tv::Vector3;

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        Floor();
        post = Box("Post", {0, 1, 5}, {4, 2, 2}, true);
        post->gameObject()->AddComponent<ContactRecorder>();
        player = Player({0, 0, 0});
        player->gameObject()->AddComponent<ContactRecorder>();
        walker = player->gameObject()->AddComponent<Walker>();
    }
    tv::BoxCollider* post = nullptr;
    tv::CharacterController* player = nullptr;
    Walker* walker = nullptr;
};

TEST_F(TriggerTest, WalkingThroughFiresOneEnterAndOneLeaveOnBothObjects) {
    walker->speed = {0, 0, 3};
    dev.RunSeconds(1.5);  // feet at z 4.5: inside
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Post: enter Player", "Player: enter Post"}));
    dev.RunSeconds(2);  // out at the far side
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Post: enter Player", "Player: enter Post",
                                                   "Post: exit Player", "Player: exit Post"}));
    EXPECT_GT(player->transform()->position().z, 7);
}

TEST_F(TriggerTest, TeleportingOutAndBackInFiresLeaveAndEnter) {
    player->transform()->SetPosition({0, 0, 5});
    dev.RunSeconds(0.5);
    EXPECT_EQ(Count("Player: enter Post"), 1);
    player->transform()->SetPosition({20, 0, 20});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Player: exit Post"), 1);
    EXPECT_EQ(Count("Post: exit Player"), 1);
    player->transform()->SetPosition({0, 0, 5});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Player: enter Post"), 2);
    EXPECT_EQ(Journal().size(), 6u);
}

TEST_F(TriggerTest, SwitchingTheTriggerOffWhileInsideFiresTheLeave) {
    enum Way { kDisableCollider, kDeactivateObject, kDestroyObject };
    for (Way way : {kDisableCollider, kDeactivateObject, kDestroyObject}) {
        SCOPED_TRACE(way);
        Journal().clear();
        player->transform()->SetPosition({0, 0, 5});
        dev.RunSeconds(0.2);
        ASSERT_EQ(Count("Player: enter Post"), 1);
        if (way == kDisableCollider) post->SetEnabled(false);
        if (way == kDeactivateObject) post->gameObject()->SetActive(false);
        if (way == kDestroyObject) tv::Destroy(post->gameObject());
        dev.RunSeconds(0.2);
        EXPECT_EQ(Count("Player: exit Post"), 1);
        // The trigger's own components hear of it only while they still run.
        EXPECT_EQ(Count("Post: exit Player"), way == kDisableCollider ? 1 : 0);
        if (way == kDisableCollider) {
            // Back on while the player still stands there: a new overlap, a new enter.
            post->SetEnabled(true);
            dev.RunSeconds(0.2);
            EXPECT_EQ(Count("Player: enter Post"), 2);
            post->SetEnabled(false);
        }
        if (way == kDeactivateObject) post->gameObject()->SetActive(true);
        player->transform()->SetPosition({0, 0, 0});
        dev.RunSeconds(0.2);
        if (way != kDestroyObject) post->SetEnabled(true);
        dev.RunSeconds(0.2);
    }
}

// A handler that ends the contact during the enter: the leave follows at once, no enter comes
// after it, and nothing is called on a freed object.
TEST_F(TriggerTest, HandlersMayEndTheContactInsideTheEnter) {
    for (bool freeSelf : {true, false}) {
        SCOPED_TRACE(freeSelf);
        Journal().clear();
        tv::BoxCollider* prop = Box("Prop", {0, 1, -5}, {1, 2, 1}, true);
        prop->gameObject()->AddComponent<Grabber>()->freeSelf = freeSelf;
        prop->gameObject()->AddComponent<ContactRecorder>();
        player->transform()->SetPosition({0, 0, -5});
        dev.RunSeconds(0.2);
        // The player is older, so it hears of the enter first.
        if (freeSelf) {
            EXPECT_EQ(Journal(), (std::vector<std::string>{"Player: enter Prop", "Prop: grab Player",
                                                           "Player: exit Prop"}));
            EXPECT_EQ(tv::Find("Prop"), nullptr);
        } else {
            // The prop's later components hear the leave only, not an enter after it.
            EXPECT_EQ(Journal(), (std::vector<std::string>{"Player: enter Prop", "Prop: grab Player",
                                                           "Player: exit Prop", "Prop: exit Player"}));
            player->SetEnabled(true);
            tv::Destroy(prop->gameObject());
            dev.Step();
        }
    }
}

// A scene load drops the old scene's contacts without calls into objects on their way out; an
// object kept across the load meets the new scene's triggers.
TEST_F(TriggerTest, ASceneLoadEndsContactsQuietlyAndKeptObjectsMeetTheNewScene) {
    tv::DontDestroyOnLoad(player->gameObject());
    player->transform()->SetPosition({0, 0, 5});
    dev.RunSeconds(0.2);
    ASSERT_EQ(Count("Player: enter Post"), 1);
    auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
        {"name": "Portal", "position": [0, 1, 5], "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "ContactRecorder"}]}
    ]})");
    auto r = dev.scenes().LoadSceneFromJson("Next", scene, "test");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(Count("Player: exit Post"), 0);
    dev.RunSeconds(0.2);
    EXPECT_EQ(Count("Player: enter Portal"), 1);
    EXPECT_EQ(Count("Portal: enter Player"), 1);
    EXPECT_TRUE(player->isGrounded());
}

// A trigger moved by its transform (a bullet) against a static wall and a controller.
TEST_F(PhysicsTest, TriggersMovedByTheirTransformMeetStaticCollidersAndControllers) {
    auto* bullet = Object("Bullet", {0, 1, -5})->AddComponent<tv::SphereCollider>();
    bullet->SetRadius(0.1f);
    bullet->SetIsTrigger(true);
    bullet->gameObject()->AddComponent<ContactRecorder>();
    Box("City", {0, 1, 0}, {4, 4, 0.5f})->gameObject()->AddComponent<ContactRecorder>();
    Player({0, 0, 5}, "Robber")->gameObject()->AddComponent<ContactRecorder>();
    for (int frame = 0; frame < 60; ++frame) {
        bullet->transform()->Translate({0, 0, 20 * tv::GameTime().frameStep()});
        dev.Step();
    }
    EXPECT_EQ(Count("Bullet: enter City"), 1);
    EXPECT_EQ(Count("City: enter Bullet"), 1);
    EXPECT_EQ(Count("Bullet: exit City"), 1);
    EXPECT_EQ(Count("Bullet: enter Robber"), 1);
    EXPECT_EQ(Count("Robber: enter Bullet"), 1);
}

// Still pairs keep their last answer between steps; a resize, a move or a layer change asks again.
TEST_F(PhysicsTest, AStillTriggerAndBoxKeepTheirContactUntilOneOfThemChanges) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true, 3)->gameObject()->AddComponent<ContactRecorder>();
    tv::BoxCollider* crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, false, 4);
    crate->gameObject()->AddComponent<ContactRecorder>();
    dev.StepFrames(30);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Zone: enter Crate", "Crate: enter Zone"}));
    crate->SetCenter({5, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: exit Crate"), 1);
    crate->SetCenter({0, 0, 0});
    crate->transform()->SetPosition({0.5f, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: enter Crate"), 2);
    crate->transform()->SetPosition({1.2f, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: exit Crate"), 1);
    crate->SetSize({0.1f, 0.1f, 0.1f});  // the same pose, a new shape
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: exit Crate"), 2);
    crate->transform()->SetPosition({0, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: enter Crate"), 3);
    tv::Physics::IgnoreLayerCollision(3, 4);
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: exit Crate"), 3);
    EXPECT_EQ(Journal().size(), 12u);
}

// A still trigger keeps what it found among still colliders; colliders that come, go or start
// moving after that must still be met and left.
TEST_F(PhysicsTest, AStillTriggerMeetsCollidersThatComeGoOrStartMovingLater) {
    Box("Zone", {0, 0, 0}, {4, 4, 4}, true)->gameObject()->AddComponent<ContactRecorder>();
    tv::BoxCollider* crate = Box("Crate", {10, 0, 0}, {1, 1, 1});
    dev.StepFrames(3);
    EXPECT_TRUE(Journal().empty());
    tv::BoxCollider* late = Box("Late", {1, 0, 0}, {1, 1, 1});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: enter Late"), 1);
    crate->transform()->SetPosition({-1, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: enter Crate"), 1);
    tv::Destroy(late->gameObject());
    dev.StepFrames(3);
    EXPECT_EQ(Count("Zone: exit Late"), 1);
    crate->transform()->SetPosition({10, 0, 0});
    dev.StepFrames(2);
    EXPECT_EQ(Count("Zone: exit Crate"), 1);
    EXPECT_EQ(Journal().size(), 4u);
}

// A turned volume reaches out with its corner; a crate beside it is inside or not by that corner.
TEST_F(PhysicsTest, TurnedBoxesOverlapByTheirCornersOnly) {
    struct Case {
        float crateX;
        bool inside;
    } cases[] = {{1.8f, true}, {2.0f, false}, {-1.8f, true}, {1.3f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crateX);
        Journal().clear();
        tv::BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zone->transform()->SetRotation(tv::Quaternion::Euler(0, 45, 0));
        tv::BoxCollider* crate = Box("Crate", {c.crateX, 0, 0}, {1, 1, 1});
        zone->gameObject()->AddComponent<ContactRecorder>();
        dev.StepFrames(2);
        EXPECT_EQ(Count("Zone: enter Crate"), c.inside ? 1 : 0);
        tv::Destroy(zone->gameObject());
        tv::Destroy(crate->gameObject());
        dev.StepFrames(1);
    }
}

TEST_F(PhysicsTest, LayersThatDoNotCollideMakeNoTriggerContacts) {
    tv::Physics::IgnoreLayerCollision(3, 4);
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true, 3)->gameObject()->AddComponent<ContactRecorder>();
    Box("Crate", {0, 0, 0}, {1, 1, 1}, false, 4)->gameObject()->AddComponent<ContactRecorder>();
    Box("Other", {0, 0, 0}, {1, 1, 1}, false, 5)->gameObject()->AddComponent<ContactRecorder>();
    dev.StepFrames(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Zone: enter Other", "Other: enter Zone"}));
    EXPECT_TRUE(tv::Physics::GetIgnoreLayerCollision(4, 3));
}

}  // namespace
}  // namespace physicstest
