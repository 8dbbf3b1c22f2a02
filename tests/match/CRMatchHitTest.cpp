/*
 * Plays one match on three simulated devices that exchange messages through an in-process relay,
 * and checks that a swing made on one device costs health on the device that owns the target.
 * SetUp takes the devices through connecting, the room, the scene, the choice of server and the
 * door, and steps frames between stages so that messages can cross. The singletons are read inside
 * On or Each, which run a callback on a given device, so the same expression yields that device's
 * own player or manager. The test relies on server_ to tell the two robbers from the third device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Lockstep.h"
#include "platform/net/InProcessRelay.h"
#include "platform/net/NetService.h"
#include "tests/match/Fixture.h"

namespace matchtest {
namespace {

// Three devices in one room over the in-process relay, each with the cell-block scene: device i is
// player i + 1. The round starts as players start it: start, the server player chosen, the door open.
class ThreeDeviceMatch : public ::testing::Test {
protected:
    static constexpr std::uint32_t kLatency = 2;

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            tv::DeviceOptions o;
            o.seed = static_cast<uint64_t>(i + 1);
            o.name = "device" + std::to_string(i + 1);
            ls_.Add(o);
        }
        Each([](size_t, tv::Device& d) {
            RegisterPrisonSceneComponents();
            tv::UIEventSystem::Of(d);
        });
        tv::net::InProcessOptions o;
        o.latencyFrames = kLatency;
        relay_ = std::make_unique<tv::net::InProcessRelay>(o);
        tv::net::UseInProcessRelay(ls_, *relay_);
        Each([](size_t, tv::Device&) { ASSERT_TRUE(tv::net::NetClient().Connect("ios_tolvar_v1.3.5").ok()); });
        ls_.StepFrames(20);
        On(0, [](tv::Device&) {
            tv::net::RoomOptions room;
            room.maxPlayers = 8;
            room.props = {{"map", "CRScene1_1"}, {"roundtime", "15"}};
            ASSERT_TRUE(tv::net::NetClient().CreateRoom("yard", room).ok());
        });
        // A request and its answer need 2 * 2 = 4 frames over the relay, and two more are spare.
        // The room has to exist before the other devices join it by name, and they join one after
        // the other, with the same wait after each.
        ls_.StepFrames(2 * kLatency + 2);
        for (size_t i = 1; i < 3; ++i) {
            On(i, [](tv::Device&) { ASSERT_TRUE(tv::net::NetClient().JoinRoom("yard").ok()); });
            ls_.StepFrames(2 * kLatency + 2);
        }
        Each([](size_t, tv::Device& d) { ASSERT_TRUE(d.scenes().LoadSceneNow("CRPlayerTest").ok()); });
        ls_.StepFrames(30);
        Each([](size_t, tv::Device&) {
            CRMultiplayerManager::mInstance->myPlayerInfo->mConnnectStatus =
                static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers);
        });
        // Door state 0 means that the server player is chosen and the entrance still shut; 1 means
        // open. All three devices must show it, since each keeps its own copy.
        ASSERT_TRUE(StepUntil([] { return CRMultiplayerManager::mInstance->mEDoorOpenOrClose == 0; }, 300));
        ls_.StepFrames(30);
        // The server is the device whose own record has mServerOrClient 0. If none has, server_
        // keeps its starting value 3, which is no device, and the assertion below stops the setup.
        Each([&](size_t i, tv::Device&) {
            if (CRMultiplayerManager::mInstance->myPlayerInfo->mServerOrClient == 0) server_ = i;
        });
        ASSERT_LT(server_, 3u);
        // The door is opened on the server device alone; the wait below shows that the change
        // reached the other two.
        On(server_, [](tv::Device&) { CRMultiplayerManager::mInstance->SetEntranceDoorState(true); });
        ASSERT_TRUE(StepUntil([] { return CRMultiplayerManager::mInstance->mEDoorOpenOrClose == 1; }, 60));
        ls_.StepFrames(30);
    }
    // relay_ is declared after ls_ and therefore destroyed first. Clearing the hook here keeps ls_
    // from holding a callback that outlives the relay.
    void TearDown() override { ls_.SetBetweenFrames({}); }

    void On(size_t i, const std::function<void(tv::Device&)>& f) { ls_[i].Run(f); }
    void Each(const std::function<void(size_t, tv::Device&)>& f) {
        for (size_t i = 0; i < ls_.size(); ++i) ls_[i].Run([&](tv::Device& d) { f(i, d); });
    }
    // Checks before it steps, so a condition that already holds costs no frame. The condition must
    // hold on all devices in the same frame; once one device fails it, the rest are not asked in
    // that round.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int n = 0; n <= maxFrames; ++n) {
            bool all = true;
            Each([&](size_t, tv::Device&) { all = all && done(); });
            if (all) return true;
            ls_.StepFrames(1);
        }
        return false;
    }
    int BloodOf(size_t i) {
        int blood = 0;
        On(i, [&](tv::Device&) { blood = CRPlayer::mInstance->m_Blood; });
        return blood;
    }

    tv::Lockstep ls_;
    std::unique_ptr<tv::net::InProcessRelay> relay_;
    size_t server_ = 3;
};

}  // namespace

TEST_F(ThreeDeviceMatch, ASwingAtARemoteAvatarHurtsThatPlayerOnItsOwnDevice) {
    const size_t a = server_ == 0 ? 1 : 0;  // two robbers
    // The three indices add up to 0 + 1 + 2 = 3, so the one left over is 3 minus the other two:
    // with server 1, a is 0 and b is 3 - 1 - 0 = 2.
    const size_t b = 3 - server_ - a;
    // Each device shows the two others as avatars of their side.
    On(a, [&](tv::Device&) {
        EXPECT_EQ(tv::CurrentWorld().FindObjectsOfType<CRRobber>().size(), 1u + 1u);  // the scene's own and b
        EXPECT_EQ(tv::CurrentWorld().FindObjectsOfType<CRCop>().size(), 1u + 1u);
    });
    // b walks up to stand right in front of a.
    tv::Vector3 spot;
    On(a, [&](tv::Device&) {
        tv::Transform* me = CRPlayer::mInstance->transform();
        spot = me->position() + me->forward() * 1.2f;
    });
    // The player is moved on its own device, and the frames that follow let a's avatar of b catch
    // up before the swing.
    On(b, [&](tv::Device&) { CRPlayer::mInstance->transform()->SetPosition(spot); });
    ls_.StepFrames(60);
    On(b, [&](tv::Device&) { CRPlayer::mInstance->m_TimeCount = -100; });  // no regeneration meanwhile

    On(a, [&](tv::Device&) { CRInput::mInstance->m_bFire = true; });
    ls_.StepFrames(2 * kLatency + 3);
    // One hit of 10 from 100. Health is read on b's device, so the damage must have crossed the
    // relay.
    EXPECT_EQ(BloodOf(b), 90) << "a robber's hand on a robber";

    // The third device claims the hit came from a: the sender's number gives it away.
    const size_t c = server_;
    // The text names a as the striker, but the message comes from c. With server 0 it is "2@20"
    // sent by player 1. The numbers differ, so b stays at 90 and does not fall to 70.
    On(c, [&](tv::Device&) {
        CRMultiplayerManager::mInstance->sendMessageToPeersAdapt({std::to_string(b + 1)}, "ExampleCharacter",
                                                               "DamageToPlayerStrOnline",
                                                               std::to_string(a + 1) + "@20", false);
    });
    ls_.StepFrames(2 * kLatency + 3);
    EXPECT_EQ(BloodOf(b), 90);
}

}  // namespace matchtest
