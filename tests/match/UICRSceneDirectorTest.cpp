/*
 * Drives the match HUD with taps and checks the sprint potion, portal, jump and bomb buttons and
 * the record toggle. A test calls Load first, which stores the potion stock and loads the HUD
 * scene; Click then sends a tap through the input system. Results are read from labels, prefs,
 * played clips, the log and three counters fed by the HUD's static events. Waits are counted in
 * frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/Register.h"
#include "match/UICRSceneBtnEvent.h"
#include "match/UICRSceneDirector.h"
#include "match_net/Register.h"
#include "frontend/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"
#include "profile/UserData.h"

namespace matchtest {
namespace {

// Globals because the events are given plain functions, which carry no fixture pointer. The
// fixture's constructor zeroes them so no count carries over from one test to the next.
thread_local int gRuns = 0;
thread_local int gTransmits = 0;
thread_local int gBombs = 0;
void CountRun() { ++gRuns; }
void CountTransmit() { ++gTransmits; }
void CountBomb() { ++gBombs; }

// The HUD template on its own in a window-sized UI, clicked through injected touches.
class UICRSceneDirectorTest : public ::testing::Test {
protected:
    UICRSceneDirectorTest() {
        tv::RegisterComponent<tv::Camera>();
        tv::RegisterUiComponents();
        tv::RegisterAudioComponents();
        RegisterProfileComponents();
        RegisterFrontendComponents();
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        gRuns = gTransmits = gBombs = 0;
        UICRSceneDirector::OnRun.Add(tv::Event<>::Callback::Function(CountRun));
        UICRSceneDirector::OnTransmit.Add(tv::Event<>::Callback::Function(CountTransmit));
        UICRSceneDirector::OnBomb.Add(tv::Event<>::Callback::Function(CountBomb));
    }
    // The events are static and outlive the fixture. A callback left on would be added again by
    // the next test, and one click could then count twice.
    ~UICRSceneDirectorTest() override {
        UICRSceneDirector::OnRun.Remove(tv::Event<>::Callback::Function(CountRun));
        UICRSceneDirector::OnTransmit.Remove(tv::Event<>::Callback::Function(CountTransmit));
        UICRSceneDirector::OnBomb.Remove(tv::Event<>::Callback::Function(CountBomb));
    }
    // The stock goes into prefs before the scene loads, so the HUD starts with it. Call this
    // before hud(). A failed ASSERT leaves only this helper, not the calling test.
    void Load(int potions) {
        dev.prefs().SetInt("CurSprintPotionNum", potions);
        auto r = dev.scenes().LoadSceneNow("CRHudTest");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
    UICRSceneDirector& hud() { return *UICRSceneDirector::mInstance; }
    // Press and release get a frame each, so a click also moves time on by two frames. Both use
    // the widget's centre, which keeps it a tap and not a drag.
    void Click(const std::string& button) {
        tv::GameObject* go = tv::Find("UIRoot/CRHud/" + button);
        ASSERT_NE(go, nullptr) << button;
        tv::Vector2 c = go->GetComponent<tv::UIWidget>()->ScreenCenter();
        tv::Input::Of(dev).InjectTouch(1, tv::TouchPhase::Began, c);
        dev.Step();
        tv::Input::Of(dev).InjectTouch(1, tv::TouchPhase::Ended, c);
        dev.Step();
    }
    // A hidden tip or button still exists, so the lookup includes inactive objects. A path with no
    // object also gives false.
    bool Shown(const std::string& path) {
        tv::GameObject* go = tv::FindObjectIncludingInactive(dev, "UIRoot/CRHud/" + path);
        return go && go->activeInHierarchy();
    }
    int Plays(const std::string& clip) { return dev.Service<tv::AudioPlayRecord>().CountOf(clip); }
    std::string Label(const std::string& path) {
        return tv::Find("UIRoot/CRHud/" + path)->GetComponent<tv::UILabel>()->text();
    }
    tv::UISprite& Overlay() { return *hud().usingPotionFrontSprite; }

    tv::Device dev;
};

}  // namespace

TEST_F(UICRSceneDirectorTest, APotionOpensASprintThatRechargesForFiveMinutesAfterUse) {
    Load(3);
    EXPECT_EQ(Label("OpenPotion/Count"), "3");
    EXPECT_FALSE(hud().canUsingSprintPotion);

    Click("OpenPotion");
    EXPECT_EQ(UserDataController::GetCurSprintPotionNum(), 2);
    EXPECT_EQ(Label("OpenPotion/Count"), "2");
    EXPECT_EQ(Plays("PotionOpen"), 1);
    EXPECT_TRUE(hud().canUsingSprintPotion);
    EXPECT_FALSE(hud().openPotionBtn->isEnabled());
    EXPECT_FLOAT_EQ(Overlay().alpha(), 0);
    Click("OpenPotion");  // a ready sprint blocks a second potion
    EXPECT_EQ(UserDataController::GetCurSprintPotionNum(), 2);

    Click("UsePotion");
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(Plays("PotionUse"), 1);
    EXPECT_FALSE(hud().canUsingSprintPotion);
    EXPECT_TRUE(hud().openPotionBtn->isEnabled());
    EXPECT_FLOAT_EQ(Overlay().alpha(), 1);

    // 9000 frames are 150 s, half of the 300 s recharge, so the fill is near 0.5. The 0.01
    // tolerance allows 3 s, or 180 frames.
    dev.StepFrames(60 * 150);
    EXPECT_NEAR(Overlay().fillAmount(), 0.5f, 0.01f);
    Click("UsePotion");  // recharging: refused, with the tip for a second
    EXPECT_EQ(gRuns, 1);
    EXPECT_EQ(Plays("PotionRefuse"), 1);
    EXPECT_TRUE(Shown("TipUsePotion"));
    dev.StepFrames(61);
    EXPECT_FALSE(Shown("TipUsePotion"));

    // With the refused click and the tip wait, 9000 + 2 + 61 + 9000 = 18063 frames have passed,
    // about 301 s. The refused click must not have restarted the recharge.
    dev.StepFrames(60 * 150);
    EXPECT_TRUE(hud().canUsingSprintPotion) << "free sprint after 300 s, no potion spent";
    EXPECT_EQ(UserDataController::GetCurSprintPotionNum(), 2);
    EXPECT_FALSE(hud().openPotionBtn->isEnabled());
    Click("UsePotion");
    EXPECT_EQ(gRuns, 2);
    Click("OpenPotion");  // while recharging a potion makes it ready at once
    EXPECT_TRUE(hud().canUsingSprintPotion);
    EXPECT_EQ(UserDataController::GetCurSprintPotionNum(), 1);
}

TEST_F(UICRSceneDirectorTest, AnEmptyStockRefusesWithTheOpenTip) {
    Load(0);
    // The first sprint is free only 300 s into the scene.
    Click("OpenPotion");
    EXPECT_EQ(Plays("PotionRefuse"), 1);
    EXPECT_FALSE(hud().canUsingSprintPotion);
    EXPECT_TRUE(Shown("TipOpenPotion"));
    dev.StepFrames(61);
    EXPECT_FALSE(Shown("TipOpenPotion"));
    EXPECT_EQ(UserDataController::GetCurSprintPotionNum(), 0);
}

TEST_F(UICRSceneDirectorTest, ANegativeStockIsLoggedNotShown) {
    Load(-2);
    EXPECT_TRUE(dev.log().Contains("CurSprintPotionNum < 0 Error"));
    EXPECT_EQ(Label("OpenPotion/Count"), "0");
}

TEST_F(UICRSceneDirectorTest, PortalJumpAndBombButtons) {
    Load(1);
    EXPECT_FALSE(Shown("Transmit"));
    hud().ShowTransmitBtnEvent(true);
    Click("Transmit");
    EXPECT_EQ(gTransmits, 1);
    hud().ShowTransmitBtnEvent(false);
    EXPECT_FALSE(Shown("Transmit"));

    // Cleared first, so the 1 read back comes from the click.
    dev.prefs().SetInt("OnJump", 0);
    Click("Jump");
    EXPECT_EQ(dev.prefs().GetInt("OnJump", 0), 1);

    hud().UpdateBombNum(2);
    EXPECT_TRUE(dev.log().Contains("UpdateBombNum: 2"));
    EXPECT_EQ(Label("Bomb/Count"), "2");
    Click("Bomb");
    EXPECT_EQ(gBombs, 1);
    // The 1 is the earlier Transmit click; gRuns is still 0.
    EXPECT_EQ(gRuns + gTransmits, 1) << "the bomb button raises nothing else";
    hud().UpdateBombNum(0);
    EXPECT_FALSE(Shown("Bomb"));

    // A disabled click component ignores its button.
    hud().ShowTransmitBtnEvent(true);
    // Only the click component goes off. The button stays in view for Click to find, and the count
    // stays at 1.
    tv::Find("UIRoot/CRHud/Transmit")->GetComponent<UICRSceneBtnEvent>()->SetEnabled(false);
    Click("Transmit");
    EXPECT_EQ(gTransmits, 1);
}

TEST_F(UICRSceneDirectorTest, TheRecordToggleIsHiddenOnEveryRefresh) {
    Load(1);
    tv::GameObject* toggle = tv::FindObjectIncludingInactive(dev, "UIRoot/CRHud/RecordToggle");
    toggle->SetActive(true);
    // One refresh is 42 frames. Switched on again, the toggle is still on 20 frames later, at
    // about 1.05 s, and is off after 23 more, at about 1.43 s, just past the second refresh at 1.4
    // s.
    dev.StepFrames(43);  // 0.7 s
    EXPECT_FALSE(toggle->activeSelf());
    toggle->SetActive(true);
    dev.StepFrames(20);
    EXPECT_TRUE(toggle->activeSelf());
    dev.StepFrames(23);
    EXPECT_FALSE(toggle->activeSelf());
}

}  // namespace matchtest
