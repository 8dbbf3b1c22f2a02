// Whole matches of bot devices in one process, cut short where a test needs only their start.
#include <gtest/gtest.h>

#include <set>

#include "bots/BotMatch.h"
#include "bots/BotLobbyWiring.h"
#include "bots/BotNames.h"
#include "bots/CRFillWithBots.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lockstep.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/net/InProcessRelay.h"
#include "platform/net/NetService.h"
#include "platform/ui/Widgets.h"

namespace {

tvbots::SimOptions Short(int devices, uint64_t seed) {
    tvbots::SimOptions o;
    o.map = "CRWorldTest";
    o.devices = devices;
    o.seed = seed;
    o.maxFrames = 60 * 60;  // a minute of play: the test map's exit is close to the cells
    return o;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST(BotNames, AreShortPlainAndDistinctForAFullRoom) {
    std::set<std::string> seen;
    for (int n = 0; n < 40; ++n) {
        const std::string name = tvbots::BotName(n);
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_LE(name.size(), 16u) << name;
        EXPECT_EQ(name.find('['), std::string::npos) << name;
    }
    EXPECT_EQ(tvbots::BotName(-3), tvbots::BotName(0));
}

TEST(BotMatch, RefusesOptionsOutOfRange) {
    using Edit = void (*)(tvbots::SimOptions&);
    for (Edit bad : {+[](tvbots::SimOptions& o) { o.devices = 0; }, +[](tvbots::SimOptions& o) { o.devices = 9; },
                     +[](tvbots::SimOptions& o) { o.loss = 1; }, +[](tvbots::SimOptions& o) { o.latencyMs = -1; }}) {
        tvbots::SimOptions o = Short(3, 1);
        bad(o);
        EXPECT_FALSE(tvbots::RunMatch(o).ok());
    }
    tvbots::SimOptions o = Short(3, 1);
    o.map = "NoSuchMap";
    EXPECT_FALSE(tvbots::RunMatch(o).ok());
}

// Three bots pick a cop among them, open the entrance and play to a result every device shares;
// the same seed plays the same match again.
TEST(BotMatch, ThreeBotsPlayToAResultTheyAgreeOnAndRepeatBySeed) {
    auto a = tvbots::RunMatch(Short(3, 11));
    ASSERT_TRUE(a.ok()) << a.error();
    std::multiset<std::string> roles;
    for (const auto& d : a->devices) roles.insert(d.role);
    EXPECT_EQ(roles.count("cop"), 1u) << Joined(a->transcript);
    EXPECT_EQ(roles.count("robber"), 2u);
    EXPECT_TRUE(a->agree) << Joined(a->transcript);
    EXPECT_NE(a->result, "none");

    auto b = tvbots::RunMatch(Short(3, 11));
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_EQ(Joined(a->transcript), Joined(b->transcript));
}

// Lost packets, latency and jitter slow the room down but every device still reaches one result.
TEST(BotMatch, LossLatencyAndJitterStillEndInAgreement) {
    tvbots::SimOptions o = Short(3, 4);
    o.loss = 0.1;
    o.latencyMs = 100;
    o.jitterMs = 20;
    auto r = tvbots::RunMatch(o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r->agree) << Joined(r->transcript);
}

// The lobby layout names the button only; a game with bots gives it its handler. Outside a room
// nobody is the creator: the button stays hidden and a click starts no bot.
TEST(FillWithBots, TheLobbyButtonIsWiredAndHiddenOutsideARoom) {
    tvbots::RegisterBotComponents();
    tv::Device dev;
    dev.Service<tvbots::BotLobbyWiring>();
    ASSERT_TRUE(dev.scenes().LoadSceneNow("CRLobbyTest").ok());
    dev.StepFrames(31);
    tv::GameObject* button = nullptr;
    for (tv::UIButton* b : dev.world().FindObjectsOfType<tv::UIButton>())
        if (b->gameObject()->name() == "Image Button(FillWithBots)") button = b->gameObject();
    ASSERT_NE(button, nullptr);
    auto* fill = button->GetComponent<CRFillWithBots>();
    ASSERT_NE(fill, nullptr);
    dev.StepFrames(2);
    EXPECT_FALSE(button->GetComponent<tv::UIButton>()->isEnabled());
    EXPECT_EQ(fill->Fill(), 0);
    EXPECT_TRUE(CRFillWithBots::mSeats.empty());
    // Every roster row carries its icon, hidden while no bot of this device is in the room.
    int icons = 0;
    for (tv::UILabel* l : dev.world().FindObjectsOfType<tv::UILabel>()) {
        if (l->gameObject()->name().rfind("PlayerStatusLabel_", 0) != 0) continue;
        tv::Transform* icon = l->transform()->Find("BotIcon");
        ASSERT_NE(icon, nullptr) << l->gameObject()->name();
        EXPECT_FALSE(icon->gameObject()->activeSelf());
        ++icons;
    }
    EXPECT_EQ(icons, 20);
}

// The room's creator sees the button on a worldwide map; on its local network twin, which bots
// cannot join, it stays off and a click starts nobody.
TEST(FillWithBots, TheButtonServesTheCreatorOfAMatchOverTheRelayOnly) {
    tvbots::RegisterBotComponents();
    tv::Lockstep ls;
    ls.Add({});
    tv::net::InProcessRelay relay{tv::net::InProcessOptions{}};
    tv::net::UseInProcessRelay(ls, relay);
    ls[0].Run([](tv::Device& dev) {
        dev.Service<tvbots::BotLobbyWiring>();
        ASSERT_TRUE(tv::net::NetClient().Connect("ios_tolvar_v1.3.5").ok());
    });
    ls.StepFrames(5);
    ls[0].Run([](tv::Device&) {
        tv::net::RoomOptions room;
        room.maxPlayers = 8;
        ASSERT_TRUE(tv::net::NetClient().CreateRoom("solo", room).ok());
    });
    ls.StepFrames(5);
    for (auto [scene, shown] : {std::pair{"CRScene1_1", true}, std::pair{"CRScene1", false}}) {
        SCOPED_TRACE(scene);
        ls[0].Run([&](tv::Device& dev) {
            ASSERT_TRUE(tv::net::NetClient().InRoom());
            ASSERT_TRUE(dev.scenes().LoadSceneNow(scene).ok());
        });
        ls.StepFrames(32);
        ls[0].Run([&](tv::Device& dev) {
            CRFillWithBots* fill = nullptr;
            for (tv::UIButton* b : dev.world().FindObjectsOfType<tv::UIButton>())
                if (b->gameObject()->name() == "Image Button(FillWithBots)") fill = b->gameObject()->GetComponent<CRFillWithBots>();
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->gameObject()->GetComponent<tv::UIButton>()->isEnabled(), shown);
            if (!shown) {
                EXPECT_EQ(fill->Fill(), 0);
            }
        });
    }
    ls[0].Run([](tv::Device&) { CRFillWithBots::mSeats.clear(); });
    ls.SetBetweenFrames({});
}

