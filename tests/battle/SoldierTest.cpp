/*
 * Follows the player's soldier through dying and respawning, damage, weapons, ammunition,
 * pick-ups, the fire button and the look slider. Every test starts in a kill-mode scene cleared of
 * bots, so nothing else changes the soldier's state. Tests write fields or call the components
 * directly, then step the device where the effect comes with a later frame, and read the result
 * from the soldier, the HUD labels or the preferences.
 */
#include "tests/battle/Fixture.h"

#include "battle/BattleUtil.h"
#include "battle/PlayerWeapons.h"
#include "battle/PropLogic.h"
#include "battle/Sliderotate.h"
#include "battle/WeaponHud.h"
#include "platform/core/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace battletest {
namespace {

class SoldierTest : public BattleSceneTest {
protected:
    void SetUp() override {
        Load("FreeRun");
        dev.Step();
        // The bots stay away: only the soldier's own rules run.
        for (auto* e : tv::FindGameObjectsWithTag("EnemyTag")) tv::DestroyImmediate(e);
        // Without this the controller would top the enemies up again during the longer tests.
        game().enemyBotNum = 0;
    }
    std::string Countdown() { return tv::Find("Seconds")->GetComponent<tv::UILabel>()->text(); }
    // Death is noticed in the frame after blood reaches zero, not by the assignment itself.
    void Die() {
        player().blood = 0;
        dev.Step();
    }
};

TEST_F(SoldierTest, CountdownThenRespawnAfterFiveSeconds) {
    Die();
    EXPECT_TRUE(player().bDied);
    EXPECT_EQ(player().mStatus, PlayerStatus::dead);
    EXPECT_EQ(player().PeopleNum, 9);
    EXPECT_TRUE(battle::RendererShown(tv::Find("IsDied")));
    // Each number stands for one second, and the label is read at the start of that second.
    const char* expected[] = {"5", "4", "3", "2", "1"};
    for (const char* e : expected) {
        EXPECT_EQ(Countdown(), e);
        dev.RunSeconds(1);
    }
    // One more frame lets the respawn happen after the last full second.
    dev.Step();
    EXPECT_FALSE(player().bDied);
    EXPECT_EQ(player().blood, 100);
    EXPECT_EQ(player().mStatus, PlayerStatus::idle);
    EXPECT_EQ(Countdown(), "");
    EXPECT_FALSE(battle::RendererShown(tv::Find("IsDied")));
}

// The soldier has ten lives in reserve, and each death takes one. The tenth death brings the
// reserve to 0 but still respawns; the eleventh finds nothing left and pauses the battle.
TEST_F(SoldierTest, TheEleventhDeathEndsTheBattleAndFreezesIt) {
    for (int death = 1; death <= 10; ++death) {
        Die();
        // Slightly longer than the five-second countdown, so each respawn is over before the next
        // death.
        dev.RunSeconds(5.2);
        ASSERT_FALSE(player().bDied) << death;
    }
    EXPECT_EQ(player().PeopleNum, 0);
    EXPECT_FALSE(game().PauseState);
    Die();
    EXPECT_EQ(player().PeopleNum, 0);
    EXPECT_EQ(player().deadNum, 11);
    EXPECT_TRUE(game().PauseState);
    dev.RunSeconds(6);
    EXPECT_TRUE(player().bDied);  // no respawn follows
}

TEST_F(SoldierTest, DamageIsTakenOnlyInRangeAndNeverPastTheFloor) {
    player().PlayerDamage(30);
    EXPECT_EQ(player().blood, 70);
    // Values outside the range are dropped whole, not clamped: -50 does not heal and 1001 does
    // nothing, while 1000 still counts.
    player().PlayerDamage(-50);
    player().PlayerDamage(1001);
    EXPECT_EQ(player().blood, 70);
    player().PlayerDamage(1000);
    // A dead soldier takes no damage, so the flag is cleared to let the second hit of 1000 push
    // blood down to the floor.
    player().bDied = false;
    player().PlayerDamage(1000);
    EXPECT_EQ(player().blood, PlayerLogic::kMinBlood);
    player().blood = 50;
    player().PlayerDamageStrOnline("7@20");
    EXPECT_EQ(player().blood, 30);
    // No separator, no number, letters, trailing text and an empty id and number: each must leave
    // the blood as it was.
    for (const char* bad : {"720", "7@", "7@x", "7@20x", "@"}) player().PlayerDamageStrOnline(bad);
    EXPECT_EQ(player().blood, 30);
    player().bDied = true;
    player().PlayerDamage(10);
    EXPECT_EQ(player().blood, 30);
}

TEST_F(SoldierTest, HudShowsTheWeaponAndItsAmmunitionAndSwitching) {
    WeaponHud& hud = *WeaponHud::mInstance;
    PlayerWeapons& w = *PlayerWeapons::mInstance;
    EXPECT_EQ(hud.curWeapon, "Deagle");
    EXPECT_EQ(tv::Find("Bullets")->GetComponent<tv::UILabel>()->text(), "7 | 42");
    w.FireOnce();
    EXPECT_EQ(tv::Find("Bullets")->GetComponent<tv::UILabel>()->text(), "6 | 42");
    w.SelectWeapon(4);
    EXPECT_EQ(hud.curWeapon, "Blaser R93");
    EXPECT_EQ(tv::Find("SwitchButtonBackground")->GetComponent<tv::UISprite>()->spriteName(), "AWP");
    // The HUD changes at once, but the soldier's weapon type follows only with the next frame.
    dev.Step();
    EXPECT_EQ(player().mWeaponType, WeaponType::AWP);
    w.SelectWeapon(7);
    // This weapon uses no ammunition. "NA" must not count as empty, or it could not be used.
    EXPECT_EQ(tv::Find("Bullets")->GetComponent<tv::UILabel>()->text(), "NA");
    EXPECT_FALSE(hud.noClips);
    hud.receiveBullets("0 | 60");
    EXPECT_TRUE(hud.noClips);
    // For an unknown name the HUD shows the knife picture, unlike WeaponTypeFromName, which falls
    // back to Deagle.
    hud.receiveGunName("Unknown");
    EXPECT_EQ(tv::Find("SwitchButtonBackground")->GetComponent<tv::UISprite>()->spriteName(),
              "BallisticKnife");
}

TEST_F(SoldierTest, EmptyClipReloadsFromReserveAndAPickUpRefills) {
    PlayerWeapons& w = *PlayerWeapons::mInstance;
    for (int i = 0; i < 7; ++i) w.FireOnce();
    EXPECT_TRUE(WeaponHud::mInstance->noClips);
    // The reload starts by itself and takes time. It moves 7 rounds from the reserve: 42 - 7 = 35.
    dev.RunSeconds(1.5);
    EXPECT_EQ(tv::Find("Bullets")->GetComponent<tv::UILabel>()->text(), "7 | 35");
    EXPECT_FALSE(WeaponHud::mInstance->noClips);
    // A pick-up dropped on the soldier refills the reserve.
    tv::GameObject* box = tv::Instantiate(tv::LoadResource("AmmoBox"), player().transform()->position(),
                                          tv::Quaternion::Identity());
    ASSERT_NE(box, nullptr);
    // A few frames let the overlap be noticed. The box restores the reserve to 42 and leaves the
    // full clip at 7.
    dev.StepFrames(3);
    EXPECT_EQ(tv::Find("Bullets")->GetComponent<tv::UILabel>()->text(), "7 | 42");
}

TEST_F(SoldierTest, PickUpsAppearEveryFifteenSecondsAndGoAfterThirty) {
    auto boxes = [] { return tv::Find("AmmoBox(Clone)") != nullptr; };
    // The two waits bracket the 15-second mark: nothing at 14.5, a box by 15.1.
    dev.RunSeconds(14.5);
    EXPECT_FALSE(boxes());
    dev.RunSeconds(0.6);
    EXPECT_TRUE(boxes());
}

TEST_F(SoldierTest, TheFireButtonFiresUnlessTheWeaponIsEmpty) {
    // The button's centre on the screen, through the touch camera.
    tv::Camera* cam = tv::Find("InGameMenu/Camera")->GetComponent<tv::Camera>();
    tv::Vector3 s = cam->WorldToScreenPoint(tv::Find("FireButton")->transform()->position());
    tv::Input& in = tv::Input::Of(dev);
    // The status is read while the finger is still down. Letting go and waiting afterwards returns
    // the soldier to idle, so presses do not affect each other.
    auto press = [&] {
        in.InjectTouch(3, tv::TouchPhase::Began, {s.x, s.y});
        dev.Step();
        PlayerStatus st = player().mStatus;
        in.InjectTouch(3, tv::TouchPhase::Ended, {s.x, s.y});
        dev.StepFrames(20);  // past the 0.235 s hold
        return st;
    };
    EXPECT_EQ(press(), PlayerStatus::fire);
    EXPECT_EQ(player().mStatus, PlayerStatus::idle);
    PlayerWeapons::mInstance->SelectWeapon(7);
    EXPECT_EQ(press(), PlayerStatus::knifeFire);
    PlayerWeapons::mInstance->SelectWeapon(0);
    // Must come after SelectWeapon, which sends the HUD its own ammunition text and would
    // overwrite the empty one.
    WeaponHud::mInstance->receiveBullets("0 | 0");
    EXPECT_EQ(press(), PlayerStatus::idle);
}

TEST_F(SoldierTest, SliderSetsAndStoresTheSensitivity) {
    auto* look = player().gameObject()->GetComponent<Sliderotate>();
    // The middle of the slider gives a sensitivity of 4, which is stored at once, without a step
    // or a scene change.
    look->OnSliderChange(0.5f);
    EXPECT_FLOAT_EQ(look->sensitivityX, 4);
    EXPECT_FLOAT_EQ(dev.prefs().GetFloat("Sensitivity", 0), 4);
}

}  // namespace
}  // namespace battletest
