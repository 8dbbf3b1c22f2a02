/*
 * Checks how a remote soldier's avatar follows the records it is given: facing, position, death
 * and respawn, and the weapon shown. The avatar is created directly from a template rather than by
 * the manager, and a test edits one record and hands it over before every frame. The controller
 * moves the body and gun from that record and passes weapon, tag and firing on to the holder below
 * the gun.
 */
#include <cmath>

#include "Fixture.h"
#include "team_net/NetWeaponHolder.h"

namespace team_nettest {
namespace {

class NetPlayerControllerTest : public TeamNetSceneTest {
protected:
    void SetUp() override {
        Load();
        nlohmann::json t = AvatarTemplate("ArmedCop");
        // The path through the template is root, Body, Gun, so the holder hangs under the gun and
        // is found later by a search through the children.
        t["children"][0]["children"][0]["children"] =
            nlohmann::json::parse(R"([{"name": "WeaponManager", "components": [{"type": "NetWeaponHolder"}]}])");
        avatar = tv::Instantiate(dev.scenes().AddTemplate("ArmedCop", t), {0, 0, 0}, tv::Quaternion::Identity());
        ctrl = avatar->GetComponent<NetPlayerController>();
        holder = avatar->GetComponentInChildren<NetWeaponHolder>(true);
        info = PlayerInfo("5", "Remote");
        info.mTeam = 1;
        info.mConnnectStatus = 5;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ctrl->SetMyInfo(info);
            dev.Step();
        }
    }
    tv::Vector3 Body() { return ctrl->bodyTransform->position(); }

    tv::GameObject* avatar = nullptr;
    NetPlayerController* ctrl = nullptr;
    NetWeaponHolder* holder = nullptr;
    PlayerInfo info;
};

TEST_F(NetPlayerControllerTest, TheBodyFacesTheRecordsYawLessNinetyDegrees) {
    for (float yaw : {0.0f, 45.0f, 90.0f, 200.0f, 359.0f}) {
        SCOPED_TRACE(yaw);
        info.mBodyRotation = tv::Quaternion::Euler(0, yaw, 0);
        Frame();
        // Angles are compared through DeltaAngle because they wrap: a yaw of 45 should give -45,
        // which may be read back as 315, and the difference still comes out as 0.
        float got = ctrl->bodyTransform->eulerAngles().y;
        EXPECT_NEAR(std::fabs(tv::DeltaAngle(got, yaw - 90)), 0, 0.05);
    }
    info.mGunRotation = tv::Quaternion::Euler(20, 0, 0);
    Frame();
    // The record's pitch is applied with its sign turned: 20 becomes -20, which can read back as
    // 340.
    EXPECT_NEAR(tv::DeltaAngle(ctrl->gunTransform->localEulerAngles().x, -20), 0, 0.05);
    EXPECT_NEAR(ctrl->gunTransform->localEulerAngles().y, 270, 0.05) << "the gun keeps its own yaw";
}

TEST_F(NetPlayerControllerTest, ADeadSoldierStaysWhereItFellThenStandsUpWhereItRespawns) {
    info.mPosition = {3, 1, 3};
    Frame(120);
    EXPECT_NEAR(Body().x, 3, 0.01);
    EXPECT_NEAR(Body().y, 1.233f, 0.01) << "raised by 0.233 above the record";
    // The record moves to x = 9 while the soldier is dead, yet the body has to stay at 3 for all
    // 60 frames.
    info.mStatus = NetPlayerController::kDead;
    info.mPosition = {9, 1, 9};
    Frame(60);
    EXPECT_NEAR(Body().x, 3, 0.01);
    info.mStatus = NetPlayerController::kIdle;
    info.mPosition = {-6, 1, 2};
    Frame();
    EXPECT_NEAR(Body().x, -6, 0.01) << "placed at once on coming back";
    info.mPosition = {0, 1, 2};
    Frame();
    EXPECT_GT(Body().x, -6);
    // The target is 6 units away, so a body still short of -4 has covered less than a third of the
    // way in this frame.
    EXPECT_LT(Body().x, -4) << "then eased a fraction of the way each frame";
}

TEST_F(NetPlayerControllerTest, TheWeaponHolderShowsTheSlotOfTheSoldiersWeapon) {
    struct Case {
        int weapon;
        int slot;
    };
    // The slot is the weapon number less one, except that 7 and 8 are swapped. Numbers without a
    // weapon, such as 0 and 42, fall back to slot 0.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 7}, {8, 6}, {0, 0}, {42, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        info.mWeaponType = c.weapon;
        Frame();
        EXPECT_EQ(holder->curSlot, c.slot);
    }
    Frame(16);
    EXPECT_EQ(holder->myTag, "5");
    holder->SetMyTag("");
    EXPECT_EQ(holder->myTag, "5") << "an empty tag would let its blasts hurt us";
    holder->SetGunLv("3_2_1_oops");
    // One bad part rejects the whole text: the valid 3, 2 and 1 before it are not applied either,
    // and the levels stay at 1.
    EXPECT_EQ(holder->gunLevels, (std::array<int32_t, 4>{1, 1, 1, 1}));
    holder->SetGunLv("3_2_1_2");
    EXPECT_EQ(holder->gunLevels, (std::array<int32_t, 4>{3, 2, 1, 2}));
    info.mStatus = NetPlayerController::kFire;
    Frame(30);
    EXPECT_GT(holder->shotsShown(), 1);
}

}  // namespace
}  // namespace team_nettest
