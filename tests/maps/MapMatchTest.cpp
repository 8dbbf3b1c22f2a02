// A match of three devices on each worldwide map, in lockstep over the in-process relay: the server
// player is the cop, a robber walks into the entrance portal and the door opens for everyone, the
// players stand at their spawns, the portals carry them where their points are, and two robbers at
// the ship's posts end the round with one result on every device.
#include <gtest/gtest.h>

#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "tests/maps/Fixture.h"
#include "tests/match_net/Fixture.h"

namespace mapstest {
namespace {

using match_nettest::Manager;
using match_nettest::MatchRoom;
using match_nettest::Me;

constexpr std::uint32_t kLatency = 2;

tv::Vector3 At(const std::string& path) {
    tv::GameObject* go = FindAny(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->transform()->position() : tv::Vector3{};
}
tv::GameObject* Body() { return tv::Find("ExampleCharacter"); }
float Dist(tv::Vector3 a, tv::Vector3 b) {
    return tv::Distance(a, b);
}
// The nearest of the numbered points `prefix`1 ... `prefix`n to `p`.
float Nearest(tv::Vector3 p, const std::string& prefix, int n) {
    float best = 1e9f;
    for (int i = 1; i <= n; ++i) best = std::min(best, Dist(p, At(prefix + std::to_string(i))));
    return best;
}

class MapMatchTest : public ::testing::TestWithParam<const char*> {
protected:
    MapMatchTest() { RegisterMapComponents(); }
    static MatchRoom::SceneLoader Loader(const std::string& scene) {
        return [scene](tv::Device& d) {
            auto r = d.scenes().LoadSceneNow(scene);
            ASSERT_TRUE(r.ok()) << r.error();
        };
    }
    // Until every device knows the one server player; its index.
    size_t ChooseServer(MatchRoom& room) {
        room.Step(30);
        room.StartAll();
        EXPECT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 0; }, 300));
        room.Step(30);
        size_t server = room.size();
        room.Each([&](size_t i, tv::Device&) {
            if (Me().mServerOrClient == 0) server = i;
        });
        return server;
    }
};

TEST_P(MapMatchTest, ThreeDevicesOpenTheDoorGoThroughThePortalsAndSailAway) {
    MatchRoom room(3, 15, kLatency, Loader(GetParam()));
    const size_t server = ChooseServer(room);
    ASSERT_LT(server, room.size());
    std::vector<size_t> robbers;
    for (size_t i = 0; i < room.size(); ++i)
        if (i != server) robbers.push_back(i);

    // The entrance portal stands in the start room; the first robber walks into it.
    room.On(robbers[0], [](tv::Device&) {
        EXPECT_LT(Dist(At("Portal/Entrance"), At("SpawnPosition/EntrancePosition")), 0.01f);
        Body()->transform()->SetPosition(At("Portal/Entrance"));
    });
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 1; }, 30));
    room.Step(5);
    // Robbers are in the cells, the cop in the guard house.
    room.Each([&](size_t i, tv::Device&) {
        const tv::Vector3 p = Body()->transform()->position();
        if (i == server) {
            EXPECT_LT(Dist(p, At("SpawnPosition/PositionCop")), 1.0f);
        } else {
            EXPECT_LT(Nearest(p, "SpawnPosition/Position", 20), 1.0f) << "robber " << i;
        }
    });

    // The robbers' portal from the maze, the cop's from the portal house.
    room.On(robbers[1], [](tv::Device&) { Body()->transform()->SetPosition(At("Portals/MazeToBoatPortalOne")); });
    room.On(server, [](tv::Device&) {
        CRPlayer::mInstance->GotoPortalHouse();
        EXPECT_LT(Dist(Body()->transform()->position(), At("SpawnPosition/CopPortalPosition/CopPortalHousePosition")),
                  0.01f);
    });
    room.Step(3);
    room.On(server, [](tv::Device&) { Body()->transform()->SetPosition(At("Portals/CopToHallPortal")); });
    room.Step(3);
    room.On(robbers[1], [](tv::Device&) {
        EXPECT_LT(Nearest(Body()->transform()->position(), "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition", 4),
                  0.5f);
    });
    room.On(server, [](tv::Device&) {
        EXPECT_LT(Nearest(Body()->transform()->position(),
                          "SpawnPosition/CopPortalPosition/CopHallPosition/CopHallPosition", 4),
                  0.5f);
    });

    // Two robbers on the ship's posts: the robbers win, the cop loses, on every device.
    room.On(robbers[0], [](tv::Device&) { Body()->transform()->SetPosition(At("Ship/CaptainBoxCollider")); });
    room.On(robbers[1], [](tv::Device&) { Body()->transform()->SetPosition(At("Ship/PilotBoxCollider")); });
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mAllIsGameEnd; }, 240));
    room.Each([&](size_t i, tv::Device&) {
        EXPECT_EQ(Me().mWinOrLose, i == server ? 1 : 0);
        EXPECT_EQ(Me().mGameOverAnimationtType, 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Maps, MapMatchTest, ::testing::ValuesIn(kWorldwide));

}  // namespace
}  // namespace mapstest
