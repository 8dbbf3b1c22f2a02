/*
 * Checks what the player does with props: taking them into the hands, using them on sockets,
 * ladder spots, bomb spots and valves, dropping them, and seeing the target tinted. A test usually
 * gives props by raising counts in the player's table, places the player before a target with
 * Face, and presses use. The hands follow the counts over the next frames, so steps are needed
 * between giving and using. Counts in the table, weapons in the hands and world events raised are
 * checked separately, because an action may change one and not the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/CRDoor.h"
#include "match/CRInput.h"
#include "match/CRJoyStickController.h"
#include "match/CRLadder.h"
#include "match/CRLadderPlayer.h"
#include "match/CRPropBox.h"
#include "match/CRSpwanProp.h"
#include "match/CRValve.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponPickUp.h"
#include "match/CRWeaponScript.h"
#include "platform/input/Input.h"
#include "profile/UserData.h"
#include "tests/match/WorldFixture.h"

namespace matchtest {
namespace {

using tv::Vector3;

class PickUpTest : public WorldSceneTest {
protected:
    // The base scene must exist before the role and door are set. The door is opened because props
    // cannot be dropped before that, and the theme is put back to 0 because the drop test changes
    // it.
    void SetUp() override {
        WorldSceneTest::SetUp();
        BeServer(false);  // no starting batch in the way; world events still apply here
        manager().mEDoorOpenOrClose = 1;
        dev.Step();
        UserDataController::SetCurTheme(0);
    }
    CRWeaponPickUp& pickUp() { return *player().gameObject()->GetComponent<CRWeaponPickUp>(); }
    CRWeaponManager& hands() { return *pickUp().weapManager; }
    std::vector<std::string> InHands() {
        std::vector<std::string> out;
        // An empty slot shows up as a question mark, so it fails a comparison instead of being
        // dereferenced.
        for (auto& w : hands().allWeapons) out.push_back(w ? w->weaponName : "?");
        return out;
    }
    std::string Held() {
        auto& all = hands().allWeapons;
        // An index outside the list gives an empty name, so a wrong index fails the comparison and
        // does not read past the end.
        return hands().index >= 0 && hands().index < static_cast<int>(all.size()) ? all[hands().index]->weaponName : "";
    }
    // Returns a reference into the player's table, so tests can change a count directly, without
    // the checks that PickUpOneProp makes.
    int& Num(CRPropType t) { return player().m_STProps[static_cast<int>(t)].PropNum; }
    // Gives the props and lets the hands take them, one kind a frame.
    void Give(CRPropType t, int n = 1) {
        Num(t) += n;
        dev.StepFrames(3);
    }
    // Stands the player before `target` (its camera level with `lookY`), facing +z, looking down by `pitch`.
    void Face(Vector3 target, float back, float pitch = 0) {
        // Rotation is reset after the walk, so the target lies straight ahead on z. The pitch is
        // set on the camera alone and the body stays upright.
        Walk({target.x, 1, target.z - back}, 3);
        player().transform()->SetRotation(tv::Quaternion::Identity());
        Obj("ExampleCharacter/LookObject/Main Camera")->transform()->SetLocalEulerAngles({pitch, 0, 0});
    }
    void PressUse() {
        CRInput::mInstance->m_bUse = true;
        dev.Step();
    }
    tv::Color ColorOf(const std::string& path) { return Get<tv::MeshRenderer>(path)->drawnMaterial().color; }
    std::vector<std::string> DroppedNames() {
        std::vector<std::string> out;
        for (CRProp* p : LooseProps()) out.push_back(p->gameObject()->name());
        return out;
    }
};

// The hands hold one entry for each kind, however many are owned: two clubs are a count of 2 and a
// single weapon.
TEST_F(PickUpTest, AFirstClubGoesIntoTheHandAtOnceASecondOnlyCounts) {
    EXPECT_EQ(InHands(), std::vector<std::string>{"hand"});
    Give(CRPropType::PropClub);
    EXPECT_EQ(InHands(), (std::vector<std::string>{"hand", "club"}));
    EXPECT_EQ(Held(), "club");
    EXPECT_TRUE(pickUp().clubFlag);
    EXPECT_TRUE(Obj("ExampleCharacter/LookObject/Main Camera/Weapon Camera/WeaponManager/Club")->activeSelf());
    Give(CRPropType::PropClub);
    EXPECT_EQ(Num(CRPropType::PropClub), 2);
    EXPECT_EQ(InHands(), (std::vector<std::string>{"hand", "club"}));
}

// The valve's count is set first, yet the ladder joins first, because order in the table decides
// and not order of pickup. The kind that joined last is the one held.
TEST_F(PickUpTest, KindsPickedUpTogetherJoinTheHandsOneAFrameInTableOrder) {
    Num(CRPropType::PropValve) = 1;
    Num(CRPropType::PropLadder) = 1;
    dev.Step();
    EXPECT_EQ(InHands(), (std::vector<std::string>{"hand", "ladder"}));
    dev.Step();
    EXPECT_EQ(InHands(), (std::vector<std::string>{"hand", "ladder", "valve"}));
    EXPECT_EQ(Held(), "valve");
}

TEST_F(PickUpTest, AValveFittedThenTurnedOpensItsDoorAndAKnockClosesIt) {
    CRDoor& door = *Get<CRDoor>("Skookum-house1/doors/Door2");
    Give(CRPropType::PropValve);
    Face(PositionOf("ValveStaticBox/Socket1"), 1.8f);
    PressUse();
    // Fitting the valve uses it up: the count goes to 0, the weapon leaves the hands and valveFlag
    // is cleared, so a valve picked up later can be taken in hand again.
    EXPECT_TRUE(Get<CRValve>("ValveStaticBox/Socket1/Valve2")->isVisible);
    EXPECT_EQ(Num(CRPropType::PropValve), 0);
    EXPECT_EQ(InHands(), std::vector<std::string>{"hand"});
    EXPECT_FALSE(pickUp().valveFlag);
    dev.Step();  // the socket stops blocking the wheel
    PressUse();  // any item turns a valve
    EXPECT_EQ(door.m_Doorstate, CRDoorState::DoorOpen);
    PressUse();
    EXPECT_EQ(door.m_Doorstate, CRDoorState::DoorClose);
    // One sound for opening and one for closing; fitting the valve makes none.
    EXPECT_EQ(dev.Service<tv::AudioPlayRecord>().CountOf("DoorSound"), 2);
}

TEST_F(PickUpTest, TheUseButtonActsOnlyWithTheRightPropInHand) {
    // A target that does not match the held prop raises no event and uses nothing up. Two actions
    // need no matching prop: turning a valve works with a sword in hand, and the cop may act at
    // the bomb spot with one. Both raise an event and keep the sword. The robber's bomb is the one
    // case here that is used up.
    struct Case {
        const char* what;
        const char* target;
        float back, pitch;
        CRPropType held;
        bool cop;
        int raisedWant;  // world events
        int leftWant;    // of the held kind
    } cases[] = {
        {"socket with a ladder", "ValveStaticBox/Socket1", 1.8f, 0, CRPropType::PropLadder, false, 0, 1},
        {"ladder spot with a valve", "LadderStaticBox/Ladder1", 2.0f, 0, CRPropType::PropValve, false, 0, 1},
        {"bomb spot with a sword", "CommandCenter/BombSpot", 1.3f, 30, CRPropType::PropSword, false, 0, 1},
        {"bomb spot, the cop with a sword", "CommandCenter/BombSpot", 1.3f, 30, CRPropType::PropSword, true, 1, 1},
        {"valve with a sword", "Skookum-house1/Valve1", 1.8f, 0, CRPropType::PropSword, false, 1, 1},
        {"bomb spot with a bomb", "CommandCenter/BombSpot", 1.3f, 30, CRPropType::PropBomb, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeCop(c.cop);
        Num(c.held) = 0;
        Give(c.held);
        Face(PositionOf(c.target), c.back, c.pitch);
        // Reset after giving and walking, so that only events caused by the press are counted.
        raised = 0;
        PressUse();
        EXPECT_EQ(raised, c.raisedWant);
        EXPECT_EQ(Num(c.held), c.leftWant);
        EXPECT_TRUE(LooseProps().empty());  // nothing was dropped instead
        // Undoes a possible bomb, so the next case finds the spot empty. The two frames below let
        // the hands give up the held kind.
        world().ApplyBombInstall(false);
        Num(c.held) = 0;
        dev.StepFrames(2);
    }
}

TEST_F(PickUpTest, ALadderPutUpShowsAtOnceAndIsClimbedAndTheSpotTakesNoSecond) {
    CRLadder& spot = *Get<CRLadder>("LadderStaticBox/Ladder1");
    // Two ladders, so that one is still in hand when the second press finds the spot taken. With a
    // single one, the unchanged count would prove nothing.
    Give(CRPropType::PropLadder, 2);
    Face(PositionOf("LadderStaticBox/Ladder1"), 2.0f);
    PressUse();
    EXPECT_TRUE(spot.myMeshRender->enabled());
    EXPECT_TRUE(spot.isVisible);  // the server's word
    EXPECT_EQ(Num(CRPropType::PropLadder), 1);
    PressUse();  // already up
    EXPECT_EQ(Num(CRPropType::PropLadder), 1);

    // Walk into it and push the stick up (its centre at 170, 170): the climb goes along the ladder.
    auto& climber = *player().gameObject()->GetComponent<CRLadderPlayer>();
    Walk(PositionOf("LadderStaticBox/Ladder1") + Vector3{0, -1, -0.2f});
    // Climbing starts by touching the ladder; without the latch the stick would only walk the
    // player.
    ASSERT_TRUE(climber.latchedToLadder);
    const float y0 = player().transform()->position().y;
    auto& in = tv::Input::Current();
    in.InjectTouch(1, tv::TouchPhase::Began, {170, 170});
    dev.Step();
    // The finger goes 100 up from the stick's centre and stays there for 20 frames. The touch is
    // ended afterwards so that the stick is let go.
    in.InjectTouch(1, tv::TouchPhase::Moved, {170, 270});
    dev.StepFrames(20);
    EXPECT_GT(player().transform()->position().y, y0 + 0.5f);
    in.InjectTouch(1, tv::TouchPhase::Ended, {170, 270});
    dev.Step();
}

TEST_F(PickUpTest, UsingTheLastLadderAtTheSpotReturnsToTheBareHand) {
    Give(CRPropType::PropLadder);
    Face(PositionOf("LadderStaticBox/Ladder1"), 2.0f);
    PressUse();
    EXPECT_EQ(InHands(), std::vector<std::string>{"hand"});
    EXPECT_EQ(Held(), "hand");
    // The name of the prop just used is kept even though the hands no longer hold it.
    EXPECT_EQ(pickUp().throwWeaponName, "ladder");
}

// Sword, club and bow have their own look in themes 1 and 2, while ladder, valve and bomb drop in
// the normal form whatever the theme. Theme 7 is unknown and falls back to the normal form.
TEST_F(PickUpTest, DropsTakeTheThemesLookAndAnUnknownThemeTheNormalOne) {
    struct Case {
        int theme;
        CRPropType kind;
        const char* name;
    } cases[] = {{0, CRPropType::PropSword, "PropSword(Clone)"},
                 {1, CRPropType::PropSword, "PropSwordChristmas(Clone)"},
                 {2, CRPropType::PropClub, "PropClubPirate(Clone)"},
                 {1, CRPropType::PropBow, "PropBowChristmas(Clone)"},
                 {7, CRPropType::PropSword, "PropSword(Clone)"},
                 {2, CRPropType::PropLadder, "PropLadder(Clone)"},
                 {1, CRPropType::PropValve, "PropValve(Clone)"},
                 {2, CRPropType::PropBomb, "PropBomb(Clone)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataController::SetCurTheme(c.theme);
        // Two are given and one is dropped, so one remains and the same kind stays in the hand.
        Give(c.kind, 2);
        Face({0, 1, -6}, 0);  // nothing within reach ahead
        PressUse();
        EXPECT_EQ(DroppedNames(), std::vector<std::string>{c.name});
        EXPECT_EQ(Num(c.kind), 1);
        // The icon name starts with the weapon's name: sword_0 cut to five letters is sword.
        EXPECT_EQ(Held(), player().m_STProps[static_cast<int>(c.kind)].PropIconName.substr(0, Held().size()));
        EXPECT_EQ(UserDataController::GetCurTheme(), c.theme);  // an unknown one is left alone too
        // Dropped props are removed and the table emptied, or the next case would find two loose
        // props and a wrong count.
        for (CRProp* p : LooseProps()) tv::Destroy(p->gameObject());
        player().InitProp();  // empty table, bare hand
        dev.StepFrames(3);
    }
}

TEST_F(PickUpTest, NothingIsDroppedBeforeTheEntranceOpensOrFromTheBareHand) {
    Face({0, 1, -6}, 0);
    // The door is open at this point, so the bare hand alone is the reason that nothing drops. For
    // the second press it is the shut door, as a sword is then held.
    PressUse();  // the hand
    manager().mEDoorOpenOrClose = 0;
    Give(CRPropType::PropSword);
    PressUse();
    EXPECT_TRUE(LooseProps().empty());
    EXPECT_EQ(Num(CRPropType::PropSword), 1);
}

TEST_F(PickUpTest, ADroppedPropFallsInFrontOfThePlayerAndCanBePickedUpAgain) {
    CRSpwanProp::mInstance->bGenProp = true;  // no starting batch
    // As server, this device keeps the list of loose props in world().props, which is checked
    // below.
    BeServer(true);
    Give(CRPropType::PropSword);
    Face({0, 1, -6}, 0);
    PressUse();
    ASSERT_EQ(world().props.size(), 1u);
    CRProp* dropped = world().props[0].get();
    dev.RunSeconds(1);
    const Vector3 at = dropped->transform()->position();
    // The player stands at z -6, so the prop lands between 1 and 2.2 ahead. The height checks show
    // that it has come down and has not gone through the floor.
    EXPECT_NEAR(at.z, -4.4f, 0.6f);
    EXPECT_LT(at.y, 0.5f);
    EXPECT_GT(at.y, 0);
    EXPECT_EQ(InHands(), std::vector<std::string>{"hand"});
    Walk({at.x, 1, at.z});
    EXPECT_EQ(Num(CRPropType::PropSword), 1);
    EXPECT_TRUE(world().props.empty());
}

TEST_F(PickUpTest, AClientThatDoesNotKnowItsServerUsesNothingUpAndPicksNothingUp) {
    applyOnServer = false;  // the touched prop stays here to be looked at
    // The text "null" stands for an unknown server. With no one to send the event to, using a prop
    // must cost nothing, or it would be lost without effect.
    manager().serverPeerId = "null";
    Give(CRPropType::PropValve);
    Face(PositionOf("ValveStaticBox/Socket1"), 1.8f);
    PressUse();
    EXPECT_EQ(Num(CRPropType::PropValve), 1);
    Give(CRPropType::PropLadder);
    Face(PositionOf("LadderStaticBox/Ladder1"), 2.0f);
    PressUse();
    EXPECT_EQ(Num(CRPropType::PropLadder), 1);
    EXPECT_EQ(Get<CRProp>("LadderStaticBox/Ladder1")->m_Propstate, CRPropState::PropNotInUse);
    // With nothing in reach, the press would normally drop the ladder; that too is held back, and
    // the count stays 1.
    Face({0, 1, -6}, 0);
    PressUse();
    EXPECT_EQ(Num(CRPropType::PropLadder), 1);
    EXPECT_EQ(raised, 0);

    CRProp* club = tv::Instantiate(tv::LoadResource("PropClub"), {0, 0.3f, 3}, tv::Quaternion::Identity())
                       ->GetComponent<CRProp>();
    dev.StepFrames(20);
    Walk({0, 1, 3});
    EXPECT_EQ(club->m_Propstate, CRPropState::PropInGround);
    EXPECT_EQ(raised, 0);
    manager().serverPeerId = "2";  // known at last: the next touch counts
    // The player steps away and comes back, because the earlier touch was let pass and a new
    // contact is needed.
    Walk({0, 1, -6});
    Walk({0, 1, 3});
    EXPECT_EQ(club->m_Propstate, CRPropState::PropInPlayer);
}

TEST_F(PickUpTest, ASwungClubOpensThePropBoxItHits) {
    Give(CRPropType::PropClub);
    Face(PositionOf("PropBoxs/PropBox1"), 1.6f, 20);
    CRInput::mInstance->m_bFire = true;
    // The hit comes during the swing, not in the frame of the press, so the swing gets half a
    // second. Once opened, the box also loses its collider.
    dev.StepFrames(30);
    EXPECT_EQ(Get<CRPropBox>("PropBoxs/PropBox1")->PropBoxLifeState, CRLifeState::Died);
    EXPECT_FALSE(Get<tv::BoxCollider>("PropBoxs/PropBox1")->enabled());
}

// A target turns green, or red at the bomb spot, while the player faces it, and grey once the
// player turns away. Each change is given five frames.
TEST_F(PickUpTest, WhatTheUseButtonWouldActOnIsTinted) {
    const tv::Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    Face(PositionOf("Skookum-house1/Valve1"), 1.8f);
    dev.StepFrames(5);
    EXPECT_EQ(ColorOf("Skookum-house1/Valve1"), green);
    Face(PositionOf("ValveStaticBox/Socket1"), 1.8f);
    dev.StepFrames(5);
    EXPECT_EQ(ColorOf("Skookum-house1/Valve1"), grey);
    EXPECT_EQ(ColorOf("ValveStaticBox/Socket1/Box"), green);

    // From one valve straight to another: the first turns grey.
    world().ApplyValveEnable(50);
    dev.StepFrames(2);
    Face(PositionOf("Skookum-house1/Valve1"), 1.8f);
    dev.StepFrames(5);
    Face(PositionOf("ValveStaticBox/Socket1/Valve2"), 1.8f);
    dev.StepFrames(5);
    EXPECT_EQ(ColorOf("ValveStaticBox/Socket1/Valve2"), green);
    // Going straight from one target to the next must still release the first, or both would stay
    // tinted.
    EXPECT_EQ(ColorOf("Skookum-house1/Valve1"), grey);

    Face(PositionOf("CommandCenter/BombSpot"), 1.3f, 30);
    dev.StepFrames(5);
    EXPECT_EQ(ColorOf("CommandCenter/BombSpot/TNT_1"), red);
    EXPECT_EQ(ColorOf("ValveStaticBox/Socket1/Valve2"), grey);
    Face({0, 1, -6}, 0);
    dev.StepFrames(5);
    // Facing nothing at all has to release the last target too.
    EXPECT_EQ(ColorOf("CommandCenter/BombSpot/TNT_1"), grey);
}

}  // namespace
}  // namespace matchtest
