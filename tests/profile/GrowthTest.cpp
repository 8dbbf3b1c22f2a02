/*
 * Exercises the growth rules of a profile: coins, purchases, experience, rewards and login counts.
 * Most tests load the profile scene, which brings up a manager kept in a static slot, then call
 * the static facade and read the outcome from user data, raw settings or the record of played
 * sounds. Prompts and level-ups are observed by subscribing to static events. Two tests build
 * their own device instead, one to restart it over the same data directory and one to run a
 * console script.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include "platform/core/Console.h"
#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

using UDC = UserDataController;
using Kit = GrowthManagerKit;

class GrowthTest : public ProfileTest {
protected:
    // The scene brings the manager whose object plays the coin sounds, so it must be loaded before
    // a test listens for them.
    void SetUp() override { LoadProfileScene(); }
    const tv::AudioPlayRecord& sounds() { return dev.Service<tv::AudioPlayRecord>(); }
};

TEST_F(GrowthTest, TheManagerLivesOnAKeptObjectAndReachesTheFacade) {
    ASSERT_NE(GrowthManger::mInstance.get(), nullptr);
    // Console commands and Find reach the manager under this object name.
    EXPECT_EQ(GrowthManger::mInstance->gameObject()->name(), "GrowthManger_old");
    ASSERT_TRUE(
        dev.scenes()
            .LoadSceneFromJson("Other", nlohmann::json::parse(R"({"objects": [{"name": "X"}]})"), "Other")
            .ok());
    // Runs a frame after the scene change, so a manager that was only waiting to be destroyed
    // would be gone by the checks below.
    dev.Step();
    ASSERT_NE(GrowthManger::mInstance.get(), nullptr);
    Kit::AddCoins(10);
    EXPECT_EQ(UDC::GetCoins(), 10);
}

TEST_F(GrowthTest, ANewManagerReplacesTheCarriedOverOneAndTheLoginCountsOncePerRun) {
    // Keeps a reference to the first manager to see it go: after the second load and one step it
    // reads as empty, while the slot holds the replacement.
    tv::Ref<GrowthManger> first = GrowthManger::mInstance;
    ASSERT_TRUE(dev.scenes().LoadSceneNow("ProfileTest").ok());
    EXPECT_NE(GrowthManger::mInstance.get(), first.get());
    EXPECT_EQ(tv::Find("GrowthManger_old"), GrowthManger::mInstance->gameObject());
    dev.Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(GrowthManger::mInstance);
    // Two loads within one run count as a single login.
    EXPECT_EQ(UDC::GetLoginCount(), 1);
    EXPECT_EQ(dev.world().FindObjectsOfType<GrowthManger>().size(), 1u);
}

TEST(GrowthRestart, EachRunOfTheApplicationCountsOneLogin) {
    RegisterAll();
    // The random part keeps separate test runs from sharing stored data.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tolvar-profile-" + std::to_string(std::random_device{}()));
    // Each pass stands for one run of the application on the same data directory. The scene is
    // loaded twice per pass, yet the count must be 1, 2 and 3, not 2, 4 and 6.
    for (int run = 1; run <= 3; ++run) {
        tv::DeviceOptions options;
        options.dataDir = dir;
        tv::Device dev(options);
        ASSERT_TRUE(dev.scenes().LoadSceneNow("ProfileTest").ok());
        ASSERT_TRUE(dev.scenes().LoadSceneNow("ProfileTest").ok());
        dev.Step();
        EXPECT_EQ(UDC::GetLoginCount(), run);
        // Coins are set in the first pass alone, so the later passes prove that the value came
        // back from storage.
        if (run == 1) UDC::SetCoins(1234);
        EXPECT_EQ(UDC::GetCoins(), 1234);
        EXPECT_EQ(UDC::GetGameQuality(), 1);
        dev.Quit();
        EXPECT_TRUE(UDC::IsShowApp());
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GrowthTest, CoinsPlayTheirSoundsAndStopAtTheBound) {
    std::vector<std::pair<int, int>> prompts;
    const int id = GrowthManger::OnGrowthPrompt.Subscribe(
        [&](int type, int num, const std::string&) { prompts.emplace_back(type, num); });
    // The balance is 49 below the bound, so adding 100 stops at 99999999. The prompt still reports
    // the 100 asked for, not the 49 credited.
    UDC::SetCoins(99999950);
    Kit::AddCoins(100);
    EXPECT_EQ(Kit::GetCoins(), 99999999);
    EXPECT_EQ(prompts, (std::vector<std::pair<int, int>>{{1, 100}}));
    EXPECT_EQ(sounds().CountOf("CoinsIn"), 1);

    UDC::SetCoins(50);
    EXPECT_FALSE(Kit::SubCoins(60));
    EXPECT_EQ(Kit::GetCoins(), 50);
    EXPECT_EQ(sounds().CountOf("CoinsOut"), 1);  // played although the spending failed
    EXPECT_TRUE(Kit::SubCoins(50));
    EXPECT_EQ(Kit::GetCoins(), 0);
    ASSERT_FALSE(sounds().plays().empty());
    EXPECT_EQ(sounds().plays().back().object, "GrowthManger_old");
    EXPECT_TRUE(sounds().plays().back().oneShot);
    // The subscriber captures a local vector by reference and must be removed before that vector
    // goes.
    GrowthManger::OnGrowthPrompt.Unsubscribe(id);
}

TEST_F(GrowthTest, NegativeCoinGiftsAreRefusedOnEveryPath) {
    int prompts = 0;
    const int id = GrowthManger::OnGrowthPrompt.Subscribe([&](int, int, const std::string&) { ++prompts; });
    UDC::SetCoins(100);
    // Each entry point has to refuse by itself. The smallest int is included because its negation
    // does not fit into an int.
    const std::pair<const char*, std::function<void()>> paths[] = {
        {"UserDataController", [] { UDC::AddCoins(-40); }},
        {"UserDataKit", [] { UserDataKit::AddCoins(-40); }},
        {"growth manager", [] { Kit::AddCoins(-40); }},
        {"at the int limit", [] { Kit::AddCoins(std::numeric_limits<int>::min()); }},
    };
    for (const auto& [what, add] : paths) {
        add();
        EXPECT_EQ(Kit::GetCoins(), 100) << what;
    }
    // A refusal is silent for the player: no prompt and no sound, just the log line checked below.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(sounds().CountOf("CoinsIn"), 0);
    EXPECT_TRUE(dev.log().Contains("profile: AddCoins(-40) refused: spend with SubCoins"));
    GrowthManger::OnGrowthPrompt.Unsubscribe(id);
}

// A corrupt stored level of a gun reads as owned at level 1: no upgrade for nothing.
TEST_F(GrowthTest, GunsAreOwnedFromLevelOneWhateverIsStored) {
    for (int stored : {-1, 0}) {
        SCOPED_TRACE(stored);
        for (const char* key : {"Deagle", "AK", "M4", "Rifle"}) prefs().SetInt(key, stored);
        UDC::SetCoins(0);
        EXPECT_FALSE(Kit::UpgradeWeaponByName("DesertEagle"));
        // Asked twice, because a refused upgrade must not raise the stored level and so make the
        // second call behave differently.
        EXPECT_FALSE(Kit::UpgradeWeaponByName("DesertEagle"));
        EXPECT_EQ(UDC::GetWeaponStoredLevel("DesertEagle"), 1);
        EXPECT_EQ(Kit::GetItemInfoByName("AK47")->mCurWeaponLevel, 1);
        EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::M4), 1);
        EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::Rifle), 1);
        UDC::SetCoins(600);
        EXPECT_TRUE(Kit::UpgradeWeaponByName("DesertEagle"));  // the price of level 2
        // 600 minus the 500 for level 2. The stored level becomes 2, counted from the level as
        // read; counting from the stored -1 or 0 would give 0 or 1.
        EXPECT_EQ(Kit::GetCoins(), 100);
        EXPECT_EQ(prefs().GetInt("Deagle", 0), 2);
    }
}

TEST_F(GrowthTest, BattleScenesAreSilent) {
    // Loading this scene silences the coin sounds while the manager stays in place. The balance
    // still moves, 5 - 1 = 4.
    ASSERT_TRUE(dev.scenes()
                    .LoadSceneFromJson("FreeRun2", nlohmann::json::parse(R"({"objects": []})"), "FreeRun2")
                    .ok());
    ASSERT_TRUE(GrowthManger::mInstance);
    Kit::AddCoins(5);
    Kit::SubCoins(1);
    EXPECT_TRUE(sounds().plays().empty());
    EXPECT_EQ(Kit::GetCoins(), 4);
}

TEST_F(GrowthTest, BuyingSkinsWeaponsAndSlots) {
    UDC::SetCoins(3000);
    EXPECT_FALSE(Kit::EnableSkinByName("Skin_6"));  // 4000
    EXPECT_TRUE(Kit::EnableSkinByName("Skin_7"));   // 2500
    EXPECT_EQ(Kit::GetCoins(), 500);
    // Skin_1 and Skin_2 are owned from the first start, so the purchase makes three.
    EXPECT_EQ(Kit::GetUserAllEnabledSkinName(), (std::vector<std::string>{"Skin_1", "Skin_2", "Skin_7"}));
    EXPECT_EQ(Kit::GetUserAllEnabledSkinItemInfo().size(), 3u);
    // Names outside the skin list never become stored keys.
    for (const char* name : {"GameCoins", "CharacterLevel", "Skin_0", ""}) {
        EXPECT_FALSE(Kit::EnableSkinByName(name)) << name;
        EXPECT_FALSE(Kit::GetSkinItemInfoByName(name)) << name;
        EXPECT_FALSE(Kit::SetCurSettedSkin(name)) << name;
    }
    EXPECT_EQ(Kit::GetCoins(), 500);
    EXPECT_EQ(UDC::GetCharacterLevel(), 1);
    EXPECT_TRUE(Kit::SetCurSettedSkin("Skin_7"));
    EXPECT_EQ(Kit::GetCurSettedSkinInfo()->mHeadMaterialName, "Skin_7_1");

    UDC::SetCoins(600);
    EXPECT_TRUE(Kit::UpgradeWeaponByName("DesertEagle"));
    // 600 - 500 = 100, which is then too little for the next step.
    EXPECT_EQ(Kit::GetCoins(), 100);
    EXPECT_EQ(prefs().GetInt("Deagle", 0), 2);
    EXPECT_FALSE(Kit::UpgradeWeaponByName("DesertEagle"));  // 3000 for the next step
    EXPECT_FALSE(Kit::UpgradeWeaponByName("Crossbow"));
    EXPECT_FALSE(Kit::GetItemInfoByName("Crossbow"));
    // The stored level is 2 by now, so the preview shows level 3 with its "G-" prefix.
    EXPECT_EQ(Kit::GetUpgradeItemInfoByName("DesertEagle")->mNameDisplay, "G-Desert Eagle");

    UDC::SetCoins(2500);
    // The fifth slot costs 2000, leaving 500 of 2500. With all 8 slots open there is nothing to
    // buy: the price reads 0 and the upgrade is refused.
    EXPECT_EQ(Kit::GetWeaponEquipLimitUpgradePrice(), 2000);
    EXPECT_TRUE(Kit::UpgradeWeaponEquipLimitedNum());
    EXPECT_EQ(Kit::GetCurWeaponEquipLimitedNum(), 5);
    EXPECT_FALSE(Kit::UpgradeWeaponEquipLimitedNum());  // 4000
    EXPECT_EQ(Kit::GetCoins(), 500);
    UDC::SetCurWeaponEquipLimitedNum(8);
    EXPECT_FALSE(Kit::UpgradeWeaponEquipLimitedNum());
    EXPECT_EQ(Kit::GetWeaponEquipLimitUpgradePrice(), 0);
}

TEST_F(GrowthTest, PotionsAndFilteredNames) {
    dev.Step();  // the word filter splits its list on its first frame
    // A fresh profile holds 3 potions. Using one and removing two leaves none, and a further use
    // must fail without taking the count below 0.
    EXPECT_TRUE(Kit::UseOneSprintPotion());
    EXPECT_EQ(Kit::GetCurSprintPotionNum(), 2);
    UDC::SubCurSprintPotionNum(2);
    EXPECT_FALSE(Kit::UseOneSprintPotion());
    EXPECT_EQ(Kit::GetCurSprintPotionNum(), 0);

    Kit::SetMyNickName("Shit_Happens_Here_Too");
    // The word is replaced before the cut: "***_Happens_Here_Too" is cut to 16 characters as
    // "***_Happens_Here", then loses its underscores. Cutting first would have lost the last
    // letter of "Here".
    EXPECT_EQ(Kit::GetMyNickName(), "***HappensHere");
    Kit::SetMyRoomName("FUCK this room");
    EXPECT_EQ(Kit::GetMyRoomName(), "*** this room");
}

TEST_F(GrowthTest, ExperienceCurveAtItsBandEdges) {
    struct Case {
        int level, need, levelUpCoins, shareCoins;
    } cases[] = {{1, 200, 20, 5},     {2, 240, 24, 6},     {4, 240, 24, 6},       {5, 280, 28, 7},
                 {8, 280, 28, 7},     {9, 320, 32, 8},     {14, 320, 32, 8},      {15, 360, 36, 9},
                 {21, 400, 40, 10},   {26, 400, 40, 10},   {27, 1760, 44, 11},    {35, 2000, 50, 12},
                 {43, 2320, 58, 14},  {51, 2720, 68, 17},  {59, 3200, 80, 20},    {67, 3760, 94, 23},
                 {75, 4400, 110, 27}, {80, 4400, 110, 27}, {81, 6400, 128, 32},   {87, 7400, 148, 37},
                 {93, 7500, 150, 37}, {98, 7500, 150, 37}, {99, 40000, 800, 200}, {100, 99999999, 0, 0}};
    auto* g = GrowthManger::mInstance.get();
    // The share bonus is a quarter of the level-up coins, rounded down: 58 gives 14 and 94 gives
    // 23. Level 100 is the top and pays nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(Kit::GetCharacterCurLevelUpExpNeed(c.level), c.need) << c.level;
        EXPECT_EQ(Kit::GetLevelUpCoinsReward(c.level), c.levelUpCoins) << c.level;
        EXPECT_EQ(g->GetSNSShareAfterLevelUpCoinsReward(c.level), c.shareCoins) << c.level;
    }
    int64_t total = 0;
    // The sum over the 99 steps also covers the levels between the sampled band edges. Level 100
    // is left out, as no level follows it.
    for (int l = 1; l < 100; ++l) total += Kit::GetCharacterCurLevelUpExpNeed(l);
    EXPECT_EQ(total, 328800);
}

TEST_F(GrowthTest, ExperienceRaisesLevelsWithOneEventPerLevel) {
    std::vector<int> events;
    GrowthManger::OnCharacterLevelUp.Subscribe([&](int l) { events.push_back(l); });
    // One point short of the 200 that level 1 needs; the next single point tips it over.
    Kit::AddCharacterExp(199);
    EXPECT_EQ(Kit::GetCharacterLevel(), 1);
    Kit::AddCharacterExp(1);
    EXPECT_EQ(Kit::GetCharacterLevel(), 2);
    Kit::AddCharacterExp(240);
    EXPECT_EQ(Kit::GetCharacterLevel(), 3);
    // The event carries the level being left, not the one reached: arriving at 2 and 3 reports 1
    // and 2.
    EXPECT_EQ(events, (std::vector<int>{1, 2}));

    UDC::SetCharacterExp(0);
    UDC::SetCharacterLevel(1);
    events.clear();
    // Levels 1 to 4 take 200 + 240 + 240 + 240 = 920, so 1000 points reach level 5 with 80 left
    // over. Each level passed on the way raises its own event.
    Kit::AddCharacterExp(1000);
    EXPECT_EQ(Kit::GetCharacterLevel(), 5);
    EXPECT_EQ(Kit::GetCharacterCurLevelExpExist(5), 80);
    EXPECT_EQ(events, (std::vector<int>{1, 2, 3, 4}));

    // Everything at once stops at the top, and the top takes no more.
    UDC::SetCharacterExp(0);
    UDC::SetCharacterLevel(1);
    events.clear();
    Kit::AddCharacterExp(2000000000);
    EXPECT_EQ(Kit::GetCharacterLevel(), 100);
    EXPECT_EQ(events.size(), 99u);
    EXPECT_EQ(Kit::GetCharacterCurLevelExpExist(100), 0);
    Kit::AddCharacterExp(2000000000);
    // The experience total goes on counting at the top level and sticks at the int limit, since
    // 4000000000 does not fit. No further level events come.
    EXPECT_EQ(UDC::GetCharacterExp(), std::numeric_limits<int>::max());
    EXPECT_EQ(events.size(), 99u);
}

TEST_F(GrowthTest, AStrayStoredLevelIsReadWithinOneToHundred) {
    prefs().SetInt("CharacterLevel", 5000);
    EXPECT_EQ(Kit::GetCharacterLevel(), 100);
    // The ladder offers the first uncollected step, however high the level is.
    EXPECT_EQ(Kit::GetRewardUnitInfo(11).rewardLv, 1);
    prefs().SetInt("CharacterLevel", -7);
    EXPECT_EQ(Kit::GetCharacterLevel(), 1);
    Kit::AddCharacterExp(200);
    // The rise starts from level 1 as read, not from the stored -7.
    EXPECT_EQ(UDC::GetCharacterLevel(), 2);
}

TEST_F(GrowthTest, AchievementLaddersPayEachStepOnce) {
    UDC::SetFightingStatisticsValue(1, 120);
    auto r = Kit::GetRewardUnitInfo(1);
    EXPECT_TRUE(r.canGotReward);
    EXPECT_EQ(r.rewardCoins, 100);
    EXPECT_EQ(r.progressTargetValue, 100);
    EXPECT_EQ(r.rewardHonorName, "Global Killer");
    Kit::ReceiveReward(1);
    EXPECT_EQ(Kit::GetCoins(), 100);
    // The second call pays nothing, because the next step needs 500 and the value is 120.
    Kit::ReceiveReward(1);
    EXPECT_EQ(Kit::GetCoins(), 100);
    r = Kit::GetRewardUnitInfo(1);
    EXPECT_FALSE(r.canGotReward);
    EXPECT_EQ(r.rewardLv, 2);
    EXPECT_EQ(r.rewardLvStr, "2");
    EXPECT_EQ(r.progressTargetValue, 500);
    // 120 of 500 is 24 percent.
    EXPECT_EQ(r.progressRate, 24);

    // Every step of every ladder, collected in order, pays its reward exactly once.
    struct Ladder {
        int tag, top, steps;
        int64_t sum;
    } ladders[] = {{1, 50000, 16, 23100}, {2, 50000, 16, 23100}, {3, 10000, 12, 12550},
                   {8, 5000, 12, 21150},  {9, 200, 1, 500},      {10, 5000, 11, 29500}};
    for (const auto& l : ladders) {
        // Clears the coins and the collected flags of the previous ladder, which would otherwise
        // carry over.
        prefs().DeleteAll();
        UDC::SetFightingStatisticsValue(l.tag, l.top);
        int64_t paid = 0;
        while (Kit::GetRewardUnitInfo(l.tag).canGotReward) {
            const int before = Kit::GetCoins();
            Kit::ReceiveReward(l.tag);
            // Measures what really reached the balance instead of trusting the announced reward.
            paid += Kit::GetCoins() - before;
        }
        EXPECT_EQ(paid, l.sum) << l.tag;
        r = Kit::GetRewardUnitInfo(l.tag);
        EXPECT_EQ(r.rewardLv, l.steps) << l.tag;
        EXPECT_EQ(r.rewardLvStr, "Max") << l.tag;
        EXPECT_EQ(r.progressRate, 100) << l.tag;
    }

    // Tags 4 to 7 have stored counters but no ladder, and 0 and 12 are no tags at all; both kinds
    // read as a first step that can't be collected.
    for (int tag : {4, 5, 6, 7, 0, 12}) {
        r = Kit::GetRewardUnitInfo(tag);
        EXPECT_FALSE(r.canGotReward);
        EXPECT_EQ(r.rewardLv, 1);
        EXPECT_EQ(r.rewardLvStr, "1");
        EXPECT_TRUE(r.rewardHonorName.empty());
    }
}

TEST_F(GrowthTest, LevelRewardsAreOfferedLevelByLevel) {
    auto r = Kit::GetRewardUnitInfo(11);
    EXPECT_TRUE(r.canGotReward);
    EXPECT_EQ(r.rewardCoins, 20);
    EXPECT_EQ(r.rewardLv, 1);
    Kit::ReceiveReward(11);
    r = Kit::GetRewardUnitInfo(11);
    EXPECT_FALSE(r.canGotReward);
    EXPECT_EQ(r.rewardLv, 2);
    // The second step needs level 2 and the character is at 1, hence 50 percent. The 24 coins on
    // offer are the level-up coins of level 2.
    EXPECT_EQ(r.progressRate, 50);
    EXPECT_EQ(r.rewardCoins, 24);

    UDC::SetCharacterLevel(100);
    // Marks the remaining steps as collected directly; step 1 was collected above. With 100 levels
    // there are 99 steps.
    for (int g = 2; g <= 99; ++g) UDC::VerifyFightingStatisticsRewardGot(11, g);
    r = Kit::GetRewardUnitInfo(11);
    EXPECT_FALSE(r.canGotReward);
    EXPECT_EQ(r.rewardLvStr, "Max");
    EXPECT_EQ(r.progressRate, 99);
    EXPECT_EQ(r.rewardCoins, 0);
}

TEST_F(GrowthTest, TheConsoleDrivesTheFacadeByName) {
    std::ostringstream out;
    tv::Console console(dev, out);
    for (const char* line :
         {"call GrowthManger_old AddCoins 2500", "call GrowthManger_old EnableSkinByName Skin_3",
          "call GrowthManger_old ProcessOneWeaponEquipTap AK47", "call GrowthManger_old AddCharacterExp 200",
          "call GrowthManger_old ReceiveReward 11", "call GrowthManger_old SetMyNickName bad_ass"}) {
        auto r = console.Execute(line);
        EXPECT_TRUE(r.ok()) << line << ": " << r.error();
    }
    // 2500 for the gift, less 2000 for Skin_3, plus 20 for the first level reward.
    EXPECT_EQ(UDC::GetCoins(), 520);
    EXPECT_EQ(prefs().GetInt("Skin_3", 0), 1);
    EXPECT_EQ(prefs().GetString("CurWeaponEquiped_1", ""), "AK47");
    EXPECT_EQ(UDC::GetCharacterLevel(), 2);
    EXPECT_EQ(UDC::GetMyNickName(), "badass");
    // The gift and the reward each sound once; buying the skin does not count as income.
    EXPECT_EQ(sounds().CountOf("CoinsIn"), 2);
}

TEST(GrowthScript, AConsoleScriptPlaysThroughTheProfile) {
    RegisterAll();
    tv::Device dev;
    // The path is built from the source directory, so the test does not depend on where it is
    // started.
    std::ifstream script(std::string(TOLVAR_SOURCE_DIR) + "/tests/profile/scripts/profile_console.tvs");
    ASSERT_TRUE(script);
    std::ostringstream out;
    tv::Console console(dev, out);
    EXPECT_EQ(console.RunScript(script, "profile_console.tvs"), 0) << out.str();
    // The output is compared as a whole, so an extra or missing line fails as much as a wrong
    // value.
    EXPECT_EQ(out.str(), "0\n1\nSkin_5\n***YouAll\n5\n20\n2\n");
}

}  // namespace
}  // namespace profiletest
