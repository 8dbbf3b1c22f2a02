// Bots on a real prison map: a robber works its way out of its cell, a cop fights a robber it sees.
#include <gtest/gtest.h>

#include <map>
#include <cstdio>

#include "bots/BotMatch.h"
#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "tests/match_net/Fixture.h"

namespace {

using match_nettest::Manager;
using match_nettest::MatchRoom;
using match_nettest::Me;

// West Prison's cells lie behind their front wall, at z 16 and beyond.
constexpr float kCellFront = 16;

// Bots start in the lobby, tap Start, and each robber turns its cell's valve and walks out.
TEST(PrisonBots, RobbersTapStartAndLeaveTheirCells) {
    // A seed whose robbers start in two cells, one of them the cell next to a prop box.
    for (uint64_t seed : {5u}) {
        tvbots::SimOptions o;
        o.map = "CRScene1_1";
        o.devices = 3;
        o.seed = seed;
        o.maxFrames = 750;
        o.traceEveryFrames = 100;
        auto r = tvbots::RunMatch(o);
        ASSERT_TRUE(r.ok()) << r.error();
        std::map<int, std::string> role;
        std::map<int, float> nearest;  // the least z each device reached
        for (const std::string& line : r->transcript) {
            int frame = 0, dev = 0;
            char what[64] = {};
            if (std::sscanf(line.c_str(), "f=%d dev=%d %63s", &frame, &dev, what) != 3) continue;
            const std::string w = what;
            if (w.rfind("role=", 0) == 0) role[dev] = w.substr(5);
            float x = 0, y = 0, z = 0;
            if (std::sscanf(what, "at=%f,%f,%f", &x, &y, &z) == 3 && (!nearest.count(dev) || z < nearest[dev]))
                nearest[dev] = z;
        }
        int robbers = 0;
        for (const auto& [dev, side] : role) {
            if (side != "robber") continue;
            ++robbers;
            ASSERT_TRUE(nearest.count(dev)) << "seed " << seed << ": robber " << dev << " never placed";
            EXPECT_LT(nearest[dev], kCellFront - 0.5f) << "seed " << seed << ": robber " << dev << " stayed in its cell";
        }
        EXPECT_EQ(robbers, 2) << "seed " << seed << ": the lobby's Start was not tapped on every device";
    }
}

// A cop bot with a robber standing in the yard in front of it takes its sword and lands a stroke.
TEST(PrisonBots, ACopBotStrikesARobberInFrontOfIt) {
    tvbots::RegisterBotComponents();
    MatchRoom room(3, 15, 2, [](tv::Device& d) {
        tv::UIEventSystem::Of(d);
        ASSERT_TRUE(d.scenes().LoadSceneNow("CRScene1_1").ok());
    });
    room.Step(30);
    room.StartAll();
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 0; }, 300));
    room.Step(30);
    size_t cop = 0;
    room.Each([&](size_t i, tv::Device&) {
        if (Me().mServerOrClient == 0) cop = i;
    });
    const size_t robber = cop == 0 ? 1 : 0;
    auto body = [] { return tv::Find("ExampleCharacter")->transform(); };
    room.On(robber, [&](tv::Device&) { body()->SetPosition(tv::Find("Portal/Entrance")->transform()->position()); });
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 1; }, 30));
    room.Step(5);
    // An open stretch of the yard, the robber a few steps ahead of the cop, where it looks.
    tv::Vector3 ahead;
    room.On(cop, [&](tv::Device&) {
        body()->SetPosition({-8, 1.1f, 1});
        tv::Vector3 f = body()->forward();
        f.y = 0;
        ahead = tv::Vector3{-8, 1.1f, 1} + f.Normalized() * 4;
    });
    room.On(robber, [&](tv::Device&) { body()->SetPosition(ahead); });
    // Long enough for the robber's record to show it there on the cop's device.
    room.Step(30);
    room.On(cop, [](tv::Device&) { tvbots::AddBotPilot(0, CRBotSkill::Hard, 3); });
    int health = 100;
    ASSERT_TRUE(room.StepUntil([&](size_t i) {
        if (i == robber) health = CRPlayer::mInstance->m_Blood;
        return health < 100;
    }, 900)) << "no stroke landed";
    room.On(cop, [](tv::Device&) {
        auto* pilot = tv::Find("BotPilot")->GetComponent<CRBotPilot>();
        EXPECT_GT(pilot->swings, 0);
        EXPECT_EQ(pilot->goal, "chase");
    });
}

}  // namespace
