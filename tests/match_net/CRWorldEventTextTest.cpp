/*
 * Checks the parameter texts of world events, the ranges of their ids and the limit on prop
 * creations. A parameter ends in "@" and its sender's number, and reading succeeds only when that
 * matches the sender given by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "match_net/CRWorldEventText.h"

TEST(CRWorldEventTextTest, ParametersReadBackOnlyFromTheirOwnSender) {
    EXPECT_EQ(crworld::IdAndSender(52, "7"), "52@7");
    EXPECT_EQ(crworld::PropCreate(2, {12.5f, 0.354f, -4}, "7"), "2@(12.50, 0.35, -4.00)@7");

    auto id = crworld::ReadIdAndSender("52@7", 7);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->id, 52);
    auto prop = crworld::ReadPropCreate("2@(12.50, 0.35, -4.00)@7", 7);
    ASSERT_TRUE(prop);
    EXPECT_EQ(prop->type, 2);
    // Positions travel with two decimals, so 0.354 comes back as 0.35.
    EXPECT_EQ(prop->pos, tv::Vector3(12.5f, 0.35f, -4));

    struct Case {
        const char* param;
        bool prop;
    };
    // The sender has to be written exactly as expected: "07" and "+7" are refused although both
    // equal 7 as numbers.
    const Case refused[] = {
        {"52@8", false},  {"52@07", false}, {"52@+7", false}, {"52@", false},  {"52", false},
        {"52@7@7", false}, {"x@7", false},  {"@7", false},    {"5 2@7", false}, {"99999999999@7", false},
        {"2@(1, 2, 3)@8", true}, {"2@(nan, 2, 3)@7", true}, {"2@(1, 2)@7", true}, {"2@(1, 2, 3, 4)@7", true},
        {"2@(1, 2, inf)@7", true}, {"2@1, 2, 3@7", true}, {"2@(1, 2, 3)", true}, {"two@(1, 2, 3)@7", true},
    };
    for (const Case& c : refused) {
        if (c.prop)
            EXPECT_FALSE(crworld::ReadPropCreate(c.param, 7)) << c.param;
        else
            EXPECT_FALSE(crworld::ReadIdAndSender(c.param, 7)) << c.param;
    }
}

TEST(CRWorldEventTextTest, IdsStayInsideTheirEnumerations) {
    // Valve ids have a gap: 25 and 50 are valid, while 26 and 49 between them are not.
    for (int v : {0, 25, 50, 75}) EXPECT_TRUE(crworld::IsValveId(v)) << v;
    for (int v : {-1, 26, 49, 76, 255}) EXPECT_FALSE(crworld::IsValveId(v)) << v;
    EXPECT_TRUE(crworld::IsLadderId(9));
    EXPECT_FALSE(crworld::IsLadderId(10));
    EXPECT_TRUE(crworld::IsPropBoxId(23));
    EXPECT_FALSE(crworld::IsPropBoxId(24));
    for (int v : {0, 7, 200, -1}) EXPECT_FALSE(crworld::IsDroppableType(v)) << v;
}

TEST(CRWorldEventTextTest, PropCreationsAreBudgetedPerSender) {
    crworld::PropCreateBudget budget;
    EXPECT_TRUE(budget.Take(3, 10.0));
    EXPECT_TRUE(budget.Take(3, 10.0));
    EXPECT_FALSE(budget.Take(3, 10.1)) << "a burst of two, then two a second";
    EXPECT_TRUE(budget.Take(4, 10.1)) << "each sender has its own budget";
    // Half a second after the burst one more creation has been earned, and taking it leaves too
    // little for 10.7.
    EXPECT_TRUE(budget.Take(3, 10.6));
    EXPECT_FALSE(budget.Take(3, 10.7));
    int taken = 0;
    // The long pause saves up no more than two. The loop covers 0.99 seconds, so fewer than two
    // more are earned and the bound of 4 holds.
    for (int i = 0; i < 100; ++i) taken += budget.Take(3, 20.0 + i * 0.01) ? 1 : 0;
    EXPECT_LE(taken, 4);  // two saved up, two earned in the second
}
