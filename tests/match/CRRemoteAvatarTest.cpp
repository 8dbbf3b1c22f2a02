/*
 * Checks how avatars of other players turn a received record into what is seen: position and
 * action, death, skin and theme, held item and health bar. A test spawns an avatar with a record,
 * then changes that record in place and steps the device, much as new data would arrive. The
 * avatar's components read the record during the step, so an expectation placed before the step
 * would still see the old state. The cop avatar also depends on the manager's door state.
 */
#include <gtest/gtest.h>

#include "match/CRBloodBar.h"
#include "match/CRCharacterSkin.h"
#include "match/CRCop.h"
#include "match/CRMillorPlayerAnimationControl.h"
#include "match/CRMillorPlayerWeaponSelect.h"
#include "match/CRRobber.h"
#include "platform/render/RenderComponents.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {

class CRRemoteAvatarTest : public PlayerSceneTest {
protected:
    // A fresh avatar as the session manager makes one: cloned, then given the slot's record.
    tv::GameObject* Spawn(bool cop, const CRPlayerInfoRecord& rec) {
        tv::GameObject* go = tv::Instantiate(tv::LoadResource(cop ? "CopAvatar" : "RobberAvatar"));
        // The cast assigns only the base part of the component, the record data, and leaves the
        // component itself in place. The two frames afterwards let the avatar's components start
        // with that data.
        static_cast<CRPlayerInfoRecord&>(*go->GetComponent<CRPlayerInfo>()) = rec;
        dev.StepFrames(2);
        return go;
    }
    static std::string Material(tv::GameObject* avatar, const char* part) {
        return avatar->transform()->Find(part)->gameObject()->GetComponent<tv::MeshRenderer>()->materialName();
    }
    static bool Active(tv::GameObject* avatar, const std::string& path) {
        return avatar->transform()->Find(path)->gameObject()->activeSelf();
    }
    static CRPlayerInfoRecord Record(int team, int theme, int weapon, const char* skin = "Skin_1") {
        CRPlayerInfoRecord r("7", "Rook");
        r.mTeam = team;
        r.mThemeType = theme;
        r.mWeaponType = weapon;
        r.mSkinName = skin;
        r.mHp = 100;
        r.mPosition = {1, 1, 1};
        r.mBodyRotation = tv::Quaternion::Euler(0, 90, 0);
        return r;
    }
};

}  // namespace

// The avatar spawns at (1, 1, 1) and is then sent elsewhere; 90 frames are enough for it to come
// within a millimetre. A received height of 2 becomes 1.842 for the robber and 1.93 for the cop.
TEST_F(CRRemoteAvatarTest, AvatarsFollowTheirRecordAFixedHeightLower) {
    struct Case {
        bool cop;
        float drop;
    } cases[] = {{false, 0.158f}, {true, 0.07f}};
    for (const auto& c : cases) {
        tv::GameObject* a = Spawn(c.cop, Record(c.cop ? 1 : 2, 0, 0));
        CRPlayerInfo& rec = RecordOf(a);
        rec.mPosition = {4, 2, -3};
        // The received number is turned back into the local action state, the reverse of the shift
        // made when sending.
        rec.mActionStatus = 11;  // Hug
        dev.StepFrames(90);
        const tv::Vector3 p = a->transform()->position();
        EXPECT_NEAR(p.x, 4, 1e-3);
        EXPECT_NEAR(p.y, 2 - c.drop, 1e-3) << c.cop;
        EXPECT_NEAR(p.z, -3, 1e-3);
        EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 0.01);
        EXPECT_EQ(a->GetComponent<CRMillorPlayerAnimationControl>()->actionState, playerActionState::hug);
    }
}

TEST_F(CRRemoteAvatarTest, ADeadAvatarStopsFollowing) {
    tv::GameObject* a = Spawn(false, Record(2, 0, 0));
    RecordOf(a).mStatus = 2;
    dev.Step();
    EXPECT_EQ(a->GetComponent<CRRobber>()->m_Lifestate, CRLifeState::Died);
    EXPECT_EQ(Plays("die"), 1);
    const tv::Vector3 p = a->transform()->position();
    RecordOf(a).mPosition = {9, 9, 9};
    // Even a record that says alive again must not revive the avatar: it neither moves nor follows
    // the new position.
    RecordOf(a).mStatus = 1;
    dev.StepFrames(10);
    EXPECT_EQ(a->transform()->position(), p);
}

TEST_F(CRRemoteAvatarTest, AvatarsShowTheirSkinThemeSetAndHeldItem) {
    // Skin_5 with theme 2 gives the material name Skin_5_2. The theme also swaps the right hand
    // for the pirate one, and the held item, number 3 for the bow, has to appear under that hand
    // and not under the normal one.
    tv::GameObject* a = Spawn(false, Record(2, 2, 3, "Skin_5"));
    for (const char* part : {"trunk/trunk_new", "head/head_new", "legleft/legleft_new", "handleft/handleft_new",
                             "handrightThemePirate/handrightThemePirate_new"})
        EXPECT_EQ(Material(a, part), "Skin_5_2") << part;
    EXPECT_FALSE(Active(a, "Capsule/handother/handright"));
    EXPECT_TRUE(Active(a, "Capsule/handother/handrightThemePirate"));
    EXPECT_TRUE(Active(a, "Capsule/handother/handrightThemePirate/bow"));
    EXPECT_FALSE(Active(a, "Capsule/handother/handrightThemePirate/hand"));

    // An unknown skin and theme: the template's materials and the normal set, the value kept.
    tv::GameObject* b = Spawn(false, Record(2, 9, 2, "Skin_99"));
    EXPECT_EQ(Material(b, "trunk/trunk_new"), "RobberSuit");
    EXPECT_TRUE(Active(b, "Capsule/handother/handright/sword"));
    EXPECT_FALSE(Active(b, "Capsule/handother/handrightThemeChristmas"));
    // The unknown theme changes only what is shown; the record keeps the 9 it received.
    EXPECT_EQ(RecordOf(b).mThemeType, 9);

    // The held item changes only when the received name does.
    RecordOf(b).mWeaponType = 5;
    dev.Step();
    EXPECT_TRUE(Active(b, "Capsule/handother/handright/valve"));
    EXPECT_FALSE(Active(b, "Capsule/handother/handright/sword"));
    // The valve is switched off by hand to expose needless work: an update that set the held item
    // again in each frame would switch it back on.
    b->transform()->Find("Capsule/handother/handright/valve")->gameObject()->SetActive(false);
    RecordOf(b).mWeaponType = 42;  // no such item: the shown one stays
    dev.StepFrames(3);
    EXPECT_FALSE(Active(b, "Capsule/handother/handright/valve")) << "objects are left alone";
}

TEST_F(CRRemoteAvatarTest, TheCopIsDressedOnceTheDoorIsOpen) {
    // The avatar is spawned while the door is shut, so it has its held item but is not dressed
    // yet. One step after the door opens the choice is made, and characterChoose records it.
    manager().mEDoorOpenOrClose = 0;
    tv::GameObject* a = Spawn(true, Record(1, 0, 2));
    auto* skin = a->GetComponent<CRCharacterSkin>();
    EXPECT_FALSE(skin->characterChoose);
    EXPECT_TRUE(Active(a, "Capsule/handother/handright/sword")) << "a cop shows the sword";
    manager().mEDoorOpenOrClose = 1;
    dev.Step();
    EXPECT_TRUE(skin->characterChoose);
    EXPECT_EQ(Material(a, "trunk/trunk_new"), "CopUniform") << "not a prison map: the template's uniform";
}

TEST_F(CRRemoteAvatarTest, TheHealthBarShowsNameAndShare) {
    tv::GameObject* a = Spawn(false, Record(2, 0, 0));
    RecordOf(a).mHp = 40;
    dev.Step();
    auto* bar = a->GetComponentInChildren<CRBloodBar>();
    EXPECT_EQ(bar->mNameTextMesh->text, "Rook");
    EXPECT_NEAR(bar->mBloodTransform->localScale().x, 0.4f, 1e-5);
    // The bar shrinks around its centre, so it is moved left by half of what is missing: (1 - 0.4)
    // / 2 = 0.3. That keeps its left end in place.
    EXPECT_NEAR(bar->mBloodTransform->localPosition().x, -0.3f, 1e-5);
    EXPECT_EQ(CRBloodBar::mInstance.get(), bar) << "the latest bar";
    struct Case {
        int blood, total;
        float f;
    } cases[] = {{40, 100, 0.4f}, {150, 100, 1}, {-5, 100, 0}, {50, 0, 0}, {50, -10, 0}, {0, 100, 0}};
    // The share is held between 0 and 1, so 150 of 100 is full and -5 is empty. A total of zero or
    // less gives 0, which also avoids a division by zero.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CRBloodBar::FillOf(c.blood, c.total), c.f) << c.blood << "/" << c.total;
}

}  // namespace matchtest
