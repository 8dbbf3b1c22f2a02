/*
 * Puts items into a player's hands and checks what follows from a press on fire or a switch:
 * whether a swing is allowed, what hit it sends, how far it reaches, what the bow spends, which
 * models and hand textures are drawn. A test picks an item with Hold, writes fields of the input
 * object or injects keys, then runs frames, and reads the outcome from public fields such as
 * lastShot and lastSentHit(). Theme and skin are stored preferences, so they are written before
 * Load() brings the scene up. The closing test attaches a component of its own for a swing to
 * find.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/CRExampleSkin.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "match_net/CRSynEvent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Widgets.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {

class CRWeaponTest : public PlayerSceneTest {
protected:
    // Presses fire for one frame; true when the held item swung.
    bool Press(CRWeaponScript& w) {
        // A swing is recognised by lastShot changing across the frame. The result says nothing
        // about a hit, so tests that care about damage read lastSentHit() as well.
        const float before = w.lastShot;
        input().m_bFire = true;
        dev.Step();
        return w.lastShot != before;
    }
    bool RenderersOn(const std::string& model) {
        // The model's path is relative to WeaponManager and must exist, as the result of Find is
        // used unchecked.
        tv::Transform* t = tv::Find("ExampleCharacter")->transform()->Find(
            "LookObject/Main Camera/Weapon Camera/WeaponManager/" + model);
        bool on = false;
        // One enabled renderer is enough for true. A model without a MeshRenderer gives false, the
        // same as a hidden one.
        for (auto* r : t->gameObject()->GetComponentsInChildren<tv::MeshRenderer>(true)) on = on || r->enabled();
        return on;
    }
};

}  // namespace

TEST_F(CRWeaponTest, SwingsWaitForTheirKindsInterval) {
    CRWeaponScript& sword = Hold("Sword");
    EXPECT_TRUE(Press(sword));
    dev.RunSeconds(0.3);
    EXPECT_FALSE(Press(sword)) << "0.3 s after a sword swing";
    EXPECT_FALSE(input().m_bFire) << "the press is used up anyway";
    // The interval runs from the last swing that went through: 0.3 + 0.2 gives about 0.5 s since
    // the first swing, though the refused press was only 0.2 s ago.
    dev.RunSeconds(0.2);
    EXPECT_TRUE(Press(sword));

    CRWeaponScript& hand = Hold("Hand");
    EXPECT_TRUE(Press(hand));
    dev.RunSeconds(0.4);
    EXPECT_TRUE(Press(hand)) << "0.4 s is the hand's interval";
}

TEST_F(CRWeaponTest, DamageByWeaponRoleAndTheme) {
    // Theme 2 adds one point to the same hit under theme 0: a robber's sword goes from 12 to 13, a
    // cop's club from 40 to 41. The cop's sword sends 60 against a target that is no cop and
    // nothing against another cop.
    struct Case {
        CRPlayerType role;
        int theme;
        const char* item;
        bool targetCop;
        int damage;  // -1: nothing sent
    } cases[] = {
        {CRPlayerType::PlayerRobber, 0, "Sword", true, 12},  {CRPlayerType::PlayerRobber, 2, "Sword", true, 13},
        {CRPlayerType::PlayerRobber, 2, "Hand", true, 4},    {CRPlayerType::PlayerRobber, 0, "Club", false, 20},
        {CRPlayerType::PlayerCop, 0, "Club", false, 40},     {CRPlayerType::PlayerCop, 2, "Club", false, 41},
        {CRPlayerType::PlayerCop, 0, "Sword", false, 60},    {CRPlayerType::PlayerCop, 0, "Sword", true, -1},
        {CRPlayerType::PlayerRobber, 0, "Ladder", true, 6},  {CRPlayerType::PlayerRobber, 0, "Bomb", false, 12},
        {CRPlayerType::PlayerRobber, 0, "Valve", false, 15}, {CRPlayerType::PlayerRobber, 2, "Bow", true, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " theme " << c.theme << " cop " << (c.role == CRPlayerType::PlayerCop));
        // The theme has to be stored before Load so that the scene starts with it, while the role
        // is a field of the loaded player and is set afterwards.
        dev.prefs().SetInt("PlayerThemeType", c.theme);
        Load();
        player().m_Playertype = c.role;
        tv::GameObject* target = Avatar(c.targetCop);
        PlaceInFront(target, 1.2f);
        CRWeaponScript& w = Hold(c.item);
        Press(w);
        EXPECT_EQ(w.lastSentHit().damage, c.damage);
        // With -1 no hit was sent, so there is no target id to compare.
        if (c.damage >= 0) {
            EXPECT_EQ(w.lastSentHit().id, RecordOf(target).mId);
        }
    }
}

// One cop at one distance separates the two weapons: 2.7 is beyond the club's 2.5 but within the
// sword's 3.5. The sword's hit also proves that the club missed by length and not by aim.
TEST_F(CRWeaponTest, SwingsReachOnlyTheirLength) {
    PlaceInFront(Avatar(true), 3.2f);  // 2.7 from the near plane to the cop's surface
    CRWeaponScript& club = Hold("Club");
    Press(club);
    EXPECT_EQ(club.lastSentHit().damage, -1) << "the club reaches 2.5";
    CRWeaponScript& sword = Hold("Sword");
    Press(sword);
    EXPECT_EQ(sword.lastSentHit().damage, 12) << "the sword reaches 3.5";
}

TEST_F(CRWeaponTest, BowShotsAreFreeBeforeTheDoorOpensAndArrowsFly) {
    // At 0 a shot leaves ammoCount alone, so three shots keep it at 100. Once the value is 1, the
    // next shot brings it to 99.
    manager().mEDoorOpenOrClose = 0;
    CRWeaponScript& bow = Hold("Bow");
    auto* label = tv::Find("UIRoot/arrowAmount")->GetComponent<tv::UILabel>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Press(bow));
        dev.RunSeconds(0.6);
    }
    EXPECT_EQ(bow.bow.ammoCount, 100);
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text(), "100 | 100");

    manager().mEDoorOpenOrClose = 1;
    EXPECT_TRUE(Press(bow));
    EXPECT_EQ(bow.bow.ammoCount, 99);
    dev.RunSeconds(0.32);
    // Arrows are looked up by the name of the copy, so the null result further down also covers
    // arrows left from the three free shots.
    tv::GameObject* arrow = tv::Find("CRArrow(Clone)");
    ASSERT_NE(arrow, nullptr);
    EXPECT_GT(arrow->GetComponent<tv::Rigidbody>()->velocity().Magnitude(), 15);
    dev.RunSeconds(0.6);
    EXPECT_EQ(tv::Find("CRArrow(Clone)"), nullptr) << "gone half a second later";

    Hold("Sword");
    EXPECT_FALSE(label->enabled());
}

TEST_F(CRWeaponTest, ABowWithNoReloadTimeShootsOncePerPress) {
    CRWeaponScript& bow = Hold("Bow");
    // Without a reload time the clock no longer holds back a second shot, so a loop within one
    // press could empty the bow. One press must still take the count from 100 to 99.
    bow.bow.reloadTime = 0;
    EXPECT_TRUE(Press(bow));
    EXPECT_EQ(bow.bow.ammoCount, 99);
    manager().mEDoorOpenOrClose = 0;  // free shots: nothing else would stop the loop
    EXPECT_TRUE(Press(bow));
    EXPECT_EQ(bow.bow.ammoCount, 99);
}

TEST_F(CRWeaponTest, TappingAPropButtonSwitchesOnlyToAHeldItemOfThatName) {
    // The order matters: the sword is taken last and so is the selected item, while the bow stays
    // in the hands and can be switched to.
    Hold("Bow");
    Hold("Sword");
    EXPECT_TRUE(player().m_STProps[2].PropSelected) << "the sword's slot is marked";
    EXPECT_FALSE(player().m_STProps[3].PropSelected);
    // Taking up the two items may already have played the sound, so the test counts from here and
    // looks at the difference.
    const int takeIns = Plays("takein");
    input().m_PropIconName = "bow_0";
    input().m_bSwitch = true;
    dev.StepFrames(2);
    EXPECT_EQ(hands().SelectedWeapon->weaponName, "bow");
    EXPECT_FALSE(input().m_bSwitch);
    EXPECT_EQ(Plays("takein"), takeIns + 1);
    // A tap on the item already selected must not play the sound again. The count checked at the
    // end covers this tap and the one for the missing club.
    input().m_bSwitch = true;  // again
    dev.Step();
    input().m_PropIconName = "club_0";  // not in the hands
    input().m_bSwitch = true;
    dev.Step();
    EXPECT_EQ(hands().SelectedWeapon->weaponName, "bow");
    EXPECT_EQ(Plays("takein"), takeIns + 1);
    EXPECT_FALSE(item("Sword").gameObject()->activeSelf());
}

TEST_F(CRWeaponTest, TheNumberKeysTapTheHeldPropsButtons) {
    Hold("Sword");
    Hold("Hand");
    // Slot 2 is the sword's, the slot the "2" key is expected to tap. Its count is set by hand
    // because the sword was not picked up in play.
    player().m_STProps[2].PropNum = 1;
    auto& in = tv::Input::Of(dev);
    in.InjectKey("2", true);
    dev.StepFrames(3);
    in.InjectKey("2", false);
    EXPECT_EQ(hands().SelectedWeapon->weaponName, "sword");
    in.InjectKey("left ctrl", true);
    dev.Step();
    in.InjectKey("left ctrl", false);
    EXPECT_GT(item("Sword").lastShot, 0) << "Ctrl fires";
}

TEST_F(CRWeaponTest, FirstPersonModelsFollowTheTheme) {
    // Theme 0 shows the models without a suffix, 1 those ending in Christmas, 2 those ending in
    // Pirate. The hidden paths belong to other themes, and dao_L is active under theme 2 alone.
    struct Case {
        int theme;
        const char* shown;
        const char* hidden[2];
        bool daoL;
    } cases[] = {{0, "Sword/handother1/handright1/jian", {"Sword/handother1/handright1/jianChristmas", "Bow/handother1/handright1/bowPirate"}, false},
                 {1, "Club/handother1/handright1/mugunChristmas", {"Club/handother1/handright1/mugun", "Sword/handother1/handright1/jianPirate"}, false},
                 {2, "Sword/handother1/handright1/jianPirate", {"Sword/handother1/handright1/jian", "Club/handother1/handright1/mugunChristmas"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        dev.prefs().SetInt("PlayerThemeType", c.theme);
        Load();
        EXPECT_TRUE(RenderersOn(c.shown));
        for (const char* h : c.hidden) EXPECT_FALSE(RenderersOn(h)) << h;
        tv::Transform* dao = hands().transform()->Find("Sword/handother1/handright1/jianPirate/dao_L");
        EXPECT_EQ(dao->gameObject()->activeSelf(), c.daoL);
    }
}

TEST_F(CRWeaponTest, TheHandsWearTheSkinAndTheCopsGloves) {
    // Reads the material anew at each call, so it sees the texture after the latest Load or Step.
    // Within this test the name hides the fixture's hands().
    auto hands = [&] { return tv::MaterialLibrary::Of(dev).Get("FirstPersonHands")->texture; };
    EXPECT_EQ(hands(), "Skin_1_1");
    dev.prefs().SetString("CurSettedSkinName", "Skin_5");
    Load();
    EXPECT_EQ(hands(), "Skin_5_1");
    dev.prefs().SetString("CurSettedSkinName", "Skin_99");
    Load();
    EXPECT_EQ(hands(), "Skin_1_1") << "an unknown skin keeps the template's hands";

    // Cop gloves by map; elsewhere the hands stay as they are.
    CRExampleSkin& skin = *CRExampleSkin::mInstance;
    player().m_Playertype = CRPlayerType::PlayerCop;
    dev.Step();
    EXPECT_TRUE(skin.characterChoose);
    EXPECT_EQ(hands(), "Skin_1_1");
    // characterChoose marks the dressing as done. With the flag cleared, the next frame dresses
    // the player again and now finds a glove texture to put on.
    skin.copHand = "CopHand_2";
    skin.characterChoose = false;  // as a respawn does
    dev.Step();
    EXPECT_EQ(hands(), "CopHand_2");
    struct Map {
        const char* scene;
        int entry;
    } maps[] = {{"CRScene1", 0}, {"CRScene2_1", 0}, {"CRScene3", 1}, {"CRScene3_1", 1}, {"CRPlayerTest", -1}, {"CRScene4", -1}};
    for (const auto& m : maps) EXPECT_EQ(CRExampleSkin::CopSkinIndex(m.scene), m.entry) << m.scene;
}

TEST_F(CRWeaponTest, SkinSearchesStopAtTheTwentyEighthEntry) {
    // Thirty entries leave room on both sides of the limit: index 27 is the 28th and last one
    // searched, index 28 the first one ignored.
    std::vector<std::string> table(30, "x");
    table[27] = "a";
    table[28] = "b";
    EXPECT_EQ(CRExampleSkin::FindSkin(table, "a"), 27);
    EXPECT_EQ(CRExampleSkin::FindSkin(table, "b"), -1);
    EXPECT_EQ(CRExampleSkin::FindSkin({"a"}, "a"), 0) << "a short table is searched to its end";
}

}  // namespace matchtest

namespace matchtest {

// Stands in for the prison world's prop box: a swing reads the box's number by field name.
class FakePropBox : public tv::Component {
    TV_COMPONENT(FakePropBox)
public:
    int32_t PropBoxID = 0;
};
TV_DEFINE_COMPONENT(FakePropBox)
void FakePropBox::Describe(tv::TypeBuilder<FakePropBox>& t) {
    // The string is the name a swing looks up. Changing it breaks the link even if the C++ member
    // keeps its name.
    t.Field("PropBoxID", &FakePropBox::PropBoxID);
}

namespace {
// The handler is a plain function and cannot capture a local, so it records here. Each thread has
// its own list, so the event must be raised on the test's thread to be seen.
thread_local std::vector<int32_t> openedBoxes;
void Opened(int32_t id) {
    openedBoxes.push_back(id);
}
}  // namespace

TEST_F(CRWeaponTest, ASwingAtAPropBoxOpensIt) {
    tv::RegisterComponent<FakePropBox>();
    tv::GameObject* box = tv::Find("Yard/PropBox");
    box->AddComponent<FakePropBox>()->PropBoxID = 7;
    const tv::Vector3 front = PlayerPosition() + player().transform()->forward() * 1.0f;
    // Height comes from the player's position and not from the forward vector, so a tilted view
    // cannot lift or sink the box.
    box->transform()->SetPosition({front.x, PlayerPosition().y + 0.7f, front.z});
    openedBoxes.clear();
    // The event is shared beyond this test, so the handler is taken off again straight after the
    // swing, before the check.
    CRSynEvent::OnPropBoxOpen.Add(CRSynEvent::PropBoxOpenEventHandler::Function(&Opened));
    Press(Hold("Hand"));
    CRSynEvent::OnPropBoxOpen.Remove(CRSynEvent::PropBoxOpenEventHandler::Function(&Opened));
    EXPECT_EQ(openedBoxes, (std::vector<int32_t>{7}));
}

}  // namespace matchtest
