/*
 * Checks that button events from the menu and scene directors reach the input board as flags. The
 * scene is built from JSON and stepped once so that the components are running before an event is
 * raised. CRUIEventInteract listens to the static events and writes to CRInput, and for firing
 * also to CRJoyStickController. The flags are looked at right after Raise, without a step in
 * between, so the listener has to act inside the call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frontend/Register.h"
#include "frontend/UIMenuDirector.h"
#include "match/CRInput.h"
#include "match/CRJoyStickController.h"
#include "match/CRUIEventInteract.h"
#include "match/Register.h"
#include "match/UICRSceneDirector.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace matchtest {
namespace {

// The player with its input board and movement, the HUD's listener, and the cop's portal house.
constexpr const char* kScene = R"({"objects": [
  {"name": "ExampleCharacter", "position": [0, 1, 0],
   "components": [{"type": "CharacterController"}, {"type": "CRPlayerInfo"}, {"type": "CRPlayer"},
                  {"type": "CRJoyStickController"}]},
  {"name": "SpawnPosition", "children": [{"name": "CopPortalPosition", "children": [
     {"name": "CopPortalHousePosition", "position": [7, 1, 7]}]}]},
  {"name": "Input", "components": [{"type": "CRInput"}, {"type": "CRUIEventInteract"}]},
  {"name": "UIRoot", "components": [{"type": "UIMenuDirector"}]}
]})";

class CRUIEventInteractTest : public ::testing::Test {
protected:
    // The scene text names its components by type, so the types are registered before it is
    // loaded. A constructor cannot use the ASSERT macros, which return from the function, hence
    // EXPECT here.
    CRUIEventInteractTest() {
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterPhysicsComponents();
        tv::RegisterRenderComponents();
        tv::RegisterUiComponents();
        tv::RegisterAudioComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        auto r = dev.scenes().LoadSceneFromJson("CRScene1", nlohmann::json::parse(kScene), "hud");
        EXPECT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
    CRInput& in() { return *CRInput::mInstance; }
    CRUIEventInteract& interact() { return *tv::Find("Input")->GetComponent<CRUIEventInteract>(); }
    tv::Device dev;
};

}  // namespace

TEST_F(CRUIEventInteractTest, FirePressesCountOncePerDebounce) {
    UIMenuDirector::OnFire.Raise();
    EXPECT_TRUE(in().m_bFire);
    EXPECT_TRUE(CRJoyStickController::mInstance->fireFlag);
    EXPECT_FALSE(interact().fireButtonCanPress);
    // Cleared by hand, so that a later true can only come from a new press.
    in().m_bFire = false;
    dev.StepFrames(12);  // 0.2 s later: dropped
    UIMenuDirector::OnFire.Raise();
    EXPECT_FALSE(in().m_bFire);
    // 24 frames, or 0.4 s, after the first press. The dropped press came only 0.2 s ago, so it
    // must not have started the wait of 0.38 s again.
    dev.StepFrames(12);  // past 0.38 s: counts again
    EXPECT_TRUE(interact().fireButtonCanPress);
    UIMenuDirector::OnFire.Raise();
    EXPECT_TRUE(in().m_bFire);
}

TEST_F(CRUIEventInteractTest, HubAndDirectorEventsSetTheInputFlags) {
    UIMenuDirector::OnJump.Raise();
    EXPECT_TRUE(in().m_bJump);
    UIMenuDirector::OnRightTap.Raise();
    EXPECT_TRUE(in().m_bUse);
    // This event carries the icon name, which is stored beside the flag so that the switch knows
    // its target.
    UIMenuDirector::OnProp.Raise("ladder");
    EXPECT_TRUE(in().m_bSwitch);
    EXPECT_EQ(in().m_PropIconName, "ladder");
    UICRSceneDirector::OnRun.Raise();
    EXPECT_TRUE(in().m_bRun);
    UICRSceneDirector::OnBomb.Raise();  // changes nothing

    // Moves the player at once to CopPortalHousePosition. Its parents have no position of their
    // own in the scene text, so the world position is the (7, 1, 7) given there.
    UICRSceneDirector::OnTransmit.Raise();
    EXPECT_EQ(tv::Find("ExampleCharacter")->transform()->position(), tv::Vector3(7, 1, 7));

    // Disabled, it hears nothing.
    interact().SetEnabled(false);
    // The flag is still set from the tap above and has to be cleared before its absence means
    // anything.
    in().m_bUse = false;
    UIMenuDirector::OnRightTap.Raise();
    EXPECT_FALSE(in().m_bUse);
}

}  // namespace matchtest
