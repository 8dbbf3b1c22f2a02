/*
 * Checks that a touch on the screen arrives as OnMouseDown on the object whose collider the main
 * camera sees there. The test places a target straight ahead and a second object far to the side,
 * injects touches, steps the device so they are handled, and compares the press counts.
 */
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/picking/ColliderPicking.h"
#include "platform/ui/Ui.h"
#include "tests/physics/PhysicsFixture.h"

using namespace physicstest;

namespace {
class Pressable : public tv::Component {
    TV_COMPONENT(Pressable)
public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};
TV_DEFINE_COMPONENT(Pressable)
void Pressable::Describe(tv::TypeBuilder<Pressable>&) {}
}  // namespace

TEST_F(PhysicsTest, APressOnAColliderReachesItsObjectThroughTheMainCamera) {
    tv::RegisterComponent<Pressable>();
    tv::RegisterUiComponents();
    dev.Service<tv::ColliderPicking>();
    auto* cam = dev.world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<tv::Camera>();
    auto* target = Box("Target", {0, 0, 10}, {2, 2, 2});
    auto* pressable = target->gameObject()->AddComponent<Pressable>();
    Box("Aside", {30, 0, 10}, {2, 2, 2})->gameObject()->AddComponent<Pressable>();

    auto& input = dev.Service<tv::Input>();
    tv::Vector2 centre{dev.screenWidth() / 2.0f, dev.screenHeight() / 2.0f};
    input.InjectTouch(1, tv::TouchPhase::Began, centre);
    dev.Step();
    input.InjectTouch(1, tv::TouchPhase::Ended, centre);
    dev.Step();
    EXPECT_EQ(pressable->presses, 1);
    // A new touch id near the corner: if picking ignored the position, the target's count would
    // rise to 2.
    input.InjectTouch(2, tv::TouchPhase::Began, {5, 5});  // nothing there
    dev.StepFrames(2);
    EXPECT_EQ(pressable->presses, 1);
    EXPECT_EQ(dev.world().Find("Aside")->GetComponent<Pressable>()->presses, 0);
}
