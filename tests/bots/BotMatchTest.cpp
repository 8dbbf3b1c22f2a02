// Whole matches of bot devices in one process, cut short where a test needs only their start.
#include <gtest/gtest.h>

#include <set>

#include "bots/BotMatch.h"
#include "bots/BotNames.h"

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
