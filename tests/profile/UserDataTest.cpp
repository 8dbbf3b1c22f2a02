/*
 * Checks what a profile keeps in the device's settings: key names, defaults, start-up writes, and
 * the limits applied when values are read or written. Tests plant raw values and read them through
 * the user data facade, or write through the facade and look at the raw keys, so a key misspelt
 * the same way on both sides can't hide. Where the profile scene is not loaded, the defaults come
 * from the getters; loading it adds the values that the start-up steps store. The other facades
 * are held to the same keys and limits.
 */
#include <functional>
#include <limits>

#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

using UDC = UserDataController;

TEST_F(ProfileTest, FreshInstallationAfterStartUpHoldsTheDefaults) {
    LoadProfileScene();
    EXPECT_EQ(UDC::GetCoins(), 0);
    EXPECT_EQ(UDC::GetCharacterLevel(), 1);
    EXPECT_EQ(UDC::GetCharacterExp(), 0);
    EXPECT_EQ(UDC::GetUserAllEnabledSkinName(), (std::vector<std::string>{"Skin_1", "Skin_2"}));
    EXPECT_EQ(UDC::GetCurSettedSkinName(), "Skin_1");
    EXPECT_EQ(UDC::GetCurSprintPotionNum(), 3);
    EXPECT_EQ(UDC::GetMyNickName(), "New Player");
    EXPECT_EQ(UDC::GetMyRoomName(), "");
    EXPECT_EQ(UDC::GetCurWeaponEquipLimitedNum(), 4);
    EXPECT_TRUE(UDC::GetCurEquippedWeaponNameList().empty());
    EXPECT_EQ(UDC::GetCurTheme(), 0);
    EXPECT_EQ(UDC::GetGameQuality(), 1);
    EXPECT_EQ(UDC::GetRoundTimeSetting(), 15);
    // What the start-up steps wrote, key by key.
    EXPECT_EQ(prefs().GetInt("FirstLoadGameSetting_V_1_2", 0), 1);
    // Skins are stored both ways, 1 for owned and 0 for not owned. The -1 default tells a stored 0
    // from a missing key.
    EXPECT_EQ(prefs().GetInt("Skin_2", -1), 1);
    EXPECT_EQ(prefs().GetInt("Skin_28", -1), 0);
    EXPECT_EQ(prefs().GetInt("GameQualityLevelFirstSet", 0), 1);
    EXPECT_EQ(prefs().GetInt("LoginCount_v1.3.9", 0), 1);
}

TEST_F(ProfileTest, StartUpStepsDoNotOverwriteAnExistingProfile) {
    // The two first-start marks have to be planted before the scene loads. Skin_1 at 0 and quality
    // 2 differ from what a fresh start would give, so a repeated first-start step would show.
    prefs().SetInt("FirstLoadGameSetting_V_1_2", 1);
    prefs().SetInt("Skin_7", 1);
    prefs().SetInt("Skin_1", 0);
    prefs().SetInt("GameQualityLevelFirstSet", 1);
    prefs().SetInt("GameQualityLevel", 2);
    LoadProfileScene();
    EXPECT_EQ(UDC::GetUserAllEnabledSkinName(), (std::vector<std::string>{"Skin_2", "Skin_7"}));
    EXPECT_EQ(UDC::GetGameQuality(), 2);
}

TEST_F(ProfileTest, NamesAreCutByCharactersBeforeUnderscoresGo) {
    struct Case {
        std::string in, nick, room;
    } cases[] = {
        {"ab_cd_ef_gh_ij_kl_mn", "abcdefghijk", "ab_cd_ef_gh_ij_kl_mn"},
        {"123456789012345678901234567890", "1234567890123456", "123456789012345678901234567"},
        // Two-byte letters: 20 characters, 40 bytes; the cut keeps whole characters.
        {"ééééééééééééééééééé_", "éééééééééééééééé", "ééééééééééééééééééé_"},
        {"日本語のニックネームを入力してください_です_ね", "日本語のニックネームを入力してく",
         "日本語のニックネームを入力してください_です_ね"},
        {"", "", ""},
    };
    // Nicknames are cut to 16 characters and then lose their underscores: "ab_cd_ef_gh_ij_kl_mn"
    // becomes "ab_cd_ef_gh_ij_k" and then 11 letters. The other order would leave all 14 letters.
    // Room names are cut to 27 and keep their underscores.
    for (const auto& c : cases) {
        UDC::SetMyNickName(c.in);
        UDC::SetMyRoomName(c.in);
        EXPECT_EQ(UDC::GetMyNickName(), c.nick) << c.in;
        EXPECT_EQ(UDC::GetMyRoomName(), c.room) << c.in;
    }
    UDC::SetMyRoomName("ééééééééééééééééééééééééééééé");  // 29 characters
    // Counts characters, since the string's own length counts bytes and would give 54 here.
    EXPECT_EQ(profile_text::CharCount(UDC::GetMyRoomName()), 27u);
    // The thinner kit stores names the same way.
    UserDataKit::SetMyNickName("a_very_long_nickname_indeed");
    EXPECT_EQ(prefs().GetString("LocalMultiplayerNickName", ""), "averylongnick");  // cut to 16, then the underscores go
    UserDataKit::SetMyRoomName("123456789012345678901234567890");
    EXPECT_EQ(prefs().GetString("MultiplayerRoomName", ""), "123456789012345678901234567");
}

TEST_F(ProfileTest, EquippedSlotsArePackedAndTheTapTakesOffOrReplaces) {
    // Reads the raw keys, because asking the facade for the list would change them. A "?" marks a
    // slot that was never written.
    auto slots = [&] {
        std::vector<std::string> s;
        for (int n = 1; n <= 4; ++n)
            s.push_back(prefs().GetString("CurWeaponEquiped_" + std::to_string(n), "?"));
        return s;
    };
    // Needs four names, one per slot; an empty string stands for a free slot.
    auto store = [&](std::vector<std::string> s) {
        for (int n = 1; n <= 4; ++n) prefs().SetString("CurWeaponEquiped_" + std::to_string(n), s[n - 1]);
    };
    store({"", "AK47", "", "M4"});
    // Reading the list also rewrites the slots: the gaps are closed, so AK47 moves from slot 2 to
    // 1 and M4 from 4 to 2.
    EXPECT_EQ(UDC::GetCurEquippedWeaponNameList(), (std::vector<std::string>{"AK47", "M4"}));
    EXPECT_EQ(slots(), (std::vector<std::string>{"AK47", "M4", "", ""}));

    UDC::ProcessOneWeaponEquipTap("UZI");
    // With a slot free, the tapped weapon goes into the first empty one.
    EXPECT_EQ(slots(), (std::vector<std::string>{"AK47", "M4", "UZI", ""}));

    store({"AK47", "M4", "UZI", "AWP"});
    UDC::ProcessOneWeaponEquipTap("RPG");
    // With all slots taken, the weapon in slot 1 drops out, the others move down by one and the
    // new one comes last.
    EXPECT_EQ(slots(), (std::vector<std::string>{"M4", "UZI", "AWP", "RPG"}));

    store({"AK47", "M4", "UZI", "AWP"});
    UDC::ProcessOneWeaponEquipTap("UZI");
    // A tap on an equipped weapon takes it off and leaves its slot empty. The gap stays until the
    // list is next read.
    EXPECT_EQ(slots(), (std::vector<std::string>{"AK47", "M4", "", "AWP"}));

    // M4 is still stored in slot 2 from the case above, but with a single slot in use it does not
    // count as equipped. The tap therefore replaces AK47 instead of taking M4 off.
    prefs().SetInt("CurWeaponEquipLimitedNum", 1);
    prefs().SetString("CurWeaponEquiped_1", "AK47");
    UDC::ProcessOneWeaponEquipTap("M4");
    EXPECT_EQ(prefs().GetString("CurWeaponEquiped_1", ""), "M4");
}

TEST_F(ProfileTest, AStrayStoredSlotCountBoundsNothingButIsLeftAlone) {
    for (int stored : {1000000, -5, 0}) {
        prefs().SetInt("CurWeaponEquipLimitedNum", stored);
        prefs().SetString("CurWeaponEquiped_9", "AK47");  // no such slot
        prefs().SetString("CurWeaponEquiped_2", "M4");
        const auto list = UDC::GetCurEquippedWeaponNameList();
        // A count of 1000000 must not lead the reading past the real slots to the planted ninth
        // one, and a count of 0 or less means no slots at all.
        EXPECT_EQ(list, stored > 0 ? std::vector<std::string>{"M4"} : std::vector<std::string>{}) << stored;
        UDC::ProcessOneWeaponEquipTap("UZI");
        // Neither the reading nor the tap may correct the stray count in storage.
        EXPECT_EQ(prefs().GetInt("CurWeaponEquipLimitedNum", 4), stored);
        EXPECT_EQ(prefs().GetString("CurWeaponEquiped_9", ""), "AK47");
        prefs().DeleteAll();
    }
}

TEST_F(ProfileTest, SlotCountGrowsOneStepPerCallWithTheCharacterLevel) {
    UDC::SetCharacterLevel(100);
    std::vector<int> seen;
    // Reading the count is what raises it, by at most one per call: from the default 4 it goes to
    // 5, 6, 7 and 8, then stays at the maximum.
    for (int i = 0; i < 5; ++i) seen.push_back(UDC::GetCurWeaponEquipLimitedNum());
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 8, 8}));

    prefs().SetInt("CurWeaponEquipLimitedNum", 4);
    UDC::SetCharacterLevel(40);
    seen.clear();
    for (int i = 0; i < 3; ++i) seen.push_back(UDC::GetCurWeaponEquipLimitedNum());
    // Level 40 allows six slots, so the third read no longer adds one. The seventh needs level 70.
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 6}));
    EXPECT_EQ(UDC::GetCurWeaponEquipLimitedUnlockLevel(), 70);
}

TEST_F(ProfileTest, VersionSuffixedKeysStartAfreshWithANewVersion) {
    UDC::AddLoginCount();
    UDC::VerifyAppstoreRating();
    UDC::VerifyDownloadRecommend();
    UDC::SetCoins(700);
    UDC::EnableSkin("Skin_9");
    EXPECT_EQ(prefs().GetInt("LoginCount_v1.3.9", 0), 1);
    EXPECT_TRUE(UDC::HasRatedInAppstore());

    // The stored version is part of some key names, so changing it moves the login count from
    // "LoginCount_v1.3.9" to "LoginCount_v1.4.0", which is still absent. Coins and skins have no
    // version in their keys and carry over.
    prefs().SetString("CurrentVersion", "v1.4.0");
    EXPECT_EQ(UDC::GetLoginCount(), 0);
    EXPECT_FALSE(UDC::HasRatedInAppstore());
    EXPECT_FALSE(UDC::HasDownloadRecommend());
    EXPECT_EQ(UDC::GetCoins(), 700);
    EXPECT_EQ(prefs().GetInt("Skin_9", 0), 1);
    UDC::StatisticsChkPerLogin();
    EXPECT_EQ(prefs().GetInt("LoginCount_v1.4.0", 0), 1);
}

TEST_F(ProfileTest, FlagsAndSwitchesStoreTheirDocumentedValues) {
    EXPECT_TRUE(UDC::GetOldUser());
    EXPECT_FALSE(UDC::GetAdMob());  // an older player never sees adverts
    UDC::SetOldUser(true);
    // The stored value is the reverse of the argument: 0 for an old user, 1 for a new one. A
    // missing key reads as an old user.
    EXPECT_EQ(prefs().GetInt("OldUser_1_4_0", -1), 0);
    UDC::SetOldUser(false);
    EXPECT_EQ(prefs().GetInt("OldUser_1_4_0", -1), 1);
    EXPECT_TRUE(UDC::GetAdMob());
    // For a user who is not old, the advert switch itself decides.
    UDC::SetAdMob(0);
    EXPECT_FALSE(UDC::GetAdMob());

    EXPECT_TRUE(UDC::IsFirstUseApp());
    UDC::SetIsFirstUseApp();
    EXPECT_FALSE(UDC::IsFirstUseApp());

    // The type alternates between 1 and 2, starting from 1.
    UDC::SwitchChatMessageSendType();
    EXPECT_EQ(UDC::GetChatMessageSendType(), 2);
    UDC::SwitchChatMessageSendType();
    EXPECT_EQ(UDC::GetChatMessageSendType(), 1);
    EXPECT_FALSE(UDC::IsSystemMessageInChatClosed());
    UDC::SwitchSystemMessageInChat();
    EXPECT_TRUE(UDC::IsSystemMessageInChatClosed());
    // Here 0 stands for closed, the reverse of what the key name suggests.
    EXPECT_EQ(prefs().GetInt("IsCloseSystemMessageInChat", -1), 0);

    EXPECT_EQ(UDC::GetGDPRVersion(), "v0.0.0");
    EXPECT_EQ(UDC::GetGameQuality(), 3);  // the read default, before the start-up step
}

// A profile written by one build is read by the next: every key is read and written under its
// exact name, with its default when absent.
TEST_F(ProfileTest, EveryStoredKeyIsReadAndWrittenUnderItsName) {
    // `value` is what `set` is asked for and must then be stored under `key`.
    struct IntKey {
        const char* key;
        int absent, value;
        std::function<int()> get;
        // Setters that merely step or toggle ignore their argument, so `value` is the default
        // after one step: 3 potions plus 3 make 6, one login makes 1, and a switch goes from 1 to
        // 2.
        std::function<void(int)> set;
    } ints[] = {
        {"GameCoins", 0, 6, UDC::GetCoins, UDC::SetCoins},
        {"CharacterExp", 0, 6, UDC::GetCharacterExp, UDC::SetCharacterExp},
        {"CharacterLevel", 1, 6, UDC::GetCharacterLevel, UDC::SetCharacterLevel},
        {"PlayerThemeType", 0, 6, UDC::GetCurTheme, UDC::SetCurTheme},
        {"CurSprintPotionNum", 3, 6, UDC::GetCurSprintPotionNum, [](int) { UDC::AddCurSprintPotionNum(3); }},
        {"CurWeaponEquipLimitedNum", 4, 6, UDC::GetCurWeaponEquipLimitedNum,
         UDC::SetCurWeaponEquipLimitedNum},
        {"RoundTimeSetting", 15, 6, UDC::GetRoundTimeSetting, UDC::SetRoundTimeSetting},
        {"VictoryNumber", 0, 6, UDC::GetVictoryRoundNum, UDC::SetVictoryRoundNum},
        {"GameQualityLevel", 3, 6, UDC::GetGameQuality, UDC::SetGameQuality},
        {"LoginCount_v1.3.9", 0, 1, UDC::GetLoginCount, [](int) { UDC::AddLoginCount(); }},
        {"ChatMessageSendType", 1, 2, UDC::GetChatMessageSendType,
         [](int) { UDC::SwitchChatMessageSendType(); }},
        {"ChatMessageReceiveType", 1, 2, UDC::GetChatMessageReceiveType,
         [](int) { UDC::SwitchChatMessageReceiveType(); }},
    };
    for (const auto& k : ints) {
        // Each key starts from empty settings to show its default. This also puts the character
        // level back to 1, as a higher one could make the slot count grow when read.
        prefs().DeleteAll();
        EXPECT_EQ(k.get(), k.absent) << k.key;
        k.set(k.value);
        // The -99 is none of the expected values, so a key that was never written can't pass.
        EXPECT_EQ(prefs().GetInt(k.key, -99), k.value) << k.key;
        // The other direction: a value written raw must come back through the getter.
        prefs().SetInt(k.key, 5);
        EXPECT_EQ(k.get(), 5) << k.key;
    }

    struct StringKey {
        const char* key;
        const char* absent;
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    } strings[] = {
        {"CurSettedSkinName", "Skin_1", UDC::GetCurSettedSkinName, UDC::SetCurSettedSkin},
        {"LocalMultiplayerNickName", "New Player", UDC::GetMyNickName, UDC::SetMyNickName},
        {"MultiplayerRoomName", "", UDC::GetMyRoomName, UDC::SetMyRoomName},
        {"GDPRVersion", "v0.0.0", UDC::GetGDPRVersion, UDC::SetGDPRVersion},
        {"CurrentVersion", "v1.3.9", UDC::GetStrVersion, nullptr},
    };
    for (const auto& k : strings) {
        prefs().DeleteAll();
        EXPECT_EQ(k.get(), k.absent) << k.key;
        // The version has no setter, so just its reading is checked.
        if (k.set) {
            // Short and without underscores, this value passes the nickname rules unchanged, so it
            // serves all four setters.
            k.set("Skin4");
            EXPECT_EQ(prefs().GetString(k.key, "?"), "Skin4") << k.key;
        }
        prefs().SetString(k.key, "v2");
        EXPECT_EQ(k.get(), "v2") << k.key;
    }

    struct FlagKey {
        const char* key;
        // Tells whether the stored flag is 1. The first-use query is negated below, because its
        // flag is set once the first use is over.
        std::function<bool()> isSet;
        std::function<void()> set;
    } flags[] = {
        {"HasRatedOurGame_v1.3.9", UDC::HasRatedInAppstore, UDC::VerifyAppstoreRating},
        {"HasDownloadRecommendDrelm_v1.3.9", UDC::HasDownloadRecommend, UDC::VerifyDownloadRecommend},
        {"IsFirstUseApp_", [] { return !UDC::IsFirstUseApp(); }, UDC::SetIsFirstUseApp},
        {"IsShowApp_", UDC::IsShowApp, UDC::SetIsShowApp},
        {"GDPRToggleStatus", UDC::GetGDPRToggleStatus, [] { UDC::SetGDPRToggleStatus(1); }},
    };
    for (const auto& k : flags) {
        prefs().DeleteAll();
        EXPECT_FALSE(k.isSet()) << k.key;
        k.set();
        EXPECT_EQ(prefs().GetInt(k.key, -99), 1) << k.key;
        EXPECT_TRUE(k.isSet()) << k.key;
    }

    // Weapon levels: the key and the default of each weapon name.
    struct WeaponKey {
        // Three names differ from their keys: DesertEagle, AK47 and M87T. An `absent` of 1 means
        // owned from the start, 0 means not owned.
        const char* name;
        const char* key;
        int absent;
    } weapons[] = {{"DesertEagle", "Deagle", 1},
                   {"M4", "M4", 1},
                   {"AK47", "AK", 1},
                   {"M87T", "Rifle", 1},
                   {"BallisticKnife", "BallisticKnife", 1},
                   {"AWP", "AWP", 1},
                   {"M67", "M67", 1},
                   {"RPG", "RPG", 1},
                   {"GLOCK21", "GLOCK21", 0},
                   {"G36K", "G36K", 0},
                   {"UZI", "UZI", 0},
                   {"MP5KA5", "MP5KA5", 0},
                   {"M249", "M249", 0},
                   {"MilkBomb", "MilkBomb", 0}};
    for (const auto& w : weapons) {
        prefs().DeleteAll();
        EXPECT_EQ(UDC::GetWeaponStoredLevel(w.name), w.absent) << w.name;
        EXPECT_TRUE(UDC::UpgradeWeapon(w.name, 1));
        // The upgrade counts from the default of a missing key, so DesertEagle goes from 1 to 2
        // and UZI from 0 to 1.
        EXPECT_EQ(prefs().GetInt(w.key, -99), w.absent + 1) << w.name;
    }

    // Statistics by tag, and their collected-step flags.
    struct StatKey {
        int tag;
        const char* key;
    } stats[] = {{1, "WorldwideMultiplayerKill"},
                 {2, "LocalMultiplayerKill"},
                 {3, "TotalHeadshotKill"},
                 {4, "TotalTwoKill"},
                 {5, "TotalFourKill"},
                 {6, "TotalSixKill"},
                 {7, "TotalEightKill"},
                 {8, "TotalGoldLikeKill"},
                 {9, "MaxDeadOneRound"},
                 {10, "TotalStrongholdModeVictory"},
                 {11, "CharacterLevel"}};
    prefs().DeleteAll();
    for (const auto& [tag, key] : stats) {
        // The value depends on the tag, 41 for tag 1 up to 51 for tag 11, so two tags sharing a
        // key would show.
        UDC::SetFightingStatisticsValue(tag, 40 + tag);
        EXPECT_EQ(prefs().GetInt(key, -99), 40 + tag) << key;
        UDC::VerifyFightingStatisticsRewardGot(tag, 3);
        // A collected step is its own key, the statistic's key followed by "_Got_Lv_" and the step
        // number. Marking step 3 therefore leaves step 2 open.
        EXPECT_EQ(prefs().GetInt(std::string(key) + "_Got_Lv_3", -99), 1) << key;
        EXPECT_TRUE(UDC::HasEverGotFightingStatisticsReward(tag, 3)) << key;
        EXPECT_FALSE(UDC::HasEverGotFightingStatisticsReward(tag, 2)) << key;
    }
}

TEST_F(ProfileTest, StringWithColorWrapsInTheMarkupTags) {
    using C = UtilityClass::ColorType;
    // Without a colour the opening tag is left out but the closing one is still added.
    EXPECT_EQ(UtilityClass::StringWithColor("abc", C::Nil), "abc[-]");
    EXPECT_EQ(UtilityClass::StringWithColor("abc", C::Red), "[FF3366]abc[-]");
    EXPECT_EQ(UtilityClass::StringWithColor("abc", C::Blue), "[0066FF]abc[-]");
    EXPECT_EQ(UtilityClass::StringWithColor("abc", C::Green), "[33FF00]abc[-]");
    EXPECT_EQ(UtilityClass::StringWithColor("abc", C::Brown), "[CC99090]abc[-]");
    // A value outside the enumeration is treated like Nil.
    EXPECT_EQ(UtilityClass::StringWithColor("abc", static_cast<C>(9)), "abc[-]");
}

TEST_F(ProfileTest, EveryCoinAddPathStaysWithinTheBalanceBounds) {
    constexpr int kMax = 99999999;
    constexpr int kBig = std::numeric_limits<int>::max();
    using AddFn = void (*)(int);
    // The same checks run on all three entry points. No scene is loaded, so the growth facade has
    // to credit coins without a manager.
    const AddFn paths[] = {&UDC::AddCoins, &UserDataKit::AddCoins, &GrowthManagerKit::AddCoins};
    for (AddFn add : paths) {
        UDC::SetCoins(99999950);
        add(100);
        EXPECT_EQ(UDC::GetCoins(), kMax);
        UDC::SetCoins(kMax);
        add(kBig);  // a 32-bit sum would wrap negative
        EXPECT_EQ(UDC::GetCoins(), kMax);
        UDC::SetCoins(30);
        add(-100);  // refused: spending goes through SubCoins
        EXPECT_EQ(UDC::GetCoins(), 30);
        UDC::SetCoins(30);
        add(70);
        EXPECT_EQ(UDC::GetCoins(), 100);
    }
    UDC::SetCoins(100);
    // One coin more than the balance is refused and nothing is taken; exactly the balance is
    // accepted and leaves 0.
    EXPECT_FALSE(UserDataKit::SubCoins(101));
    EXPECT_EQ(UDC::GetCoins(), 100);
    EXPECT_TRUE(UserDataKit::SubCoins(100));
    EXPECT_EQ(UDC::GetCoins(), 0);
}

TEST_F(ProfileTest, CountersSaturateInsteadOfWrapping) {
    constexpr int kBig = std::numeric_limits<int>::max();
    // Ten below the int limit, so adding 100 would pass it; the counter has to stick at the limit.
    UDC::SetCharacterExp(kBig - 10);
    UDC::AddCharacterExp(100);
    EXPECT_EQ(UDC::GetCharacterExp(), kBig);
    UDC::SetFightingStatisticsValue(1, kBig - 1);
    UDC::AddFightingStatisticsValue(1, 5);
    EXPECT_EQ(UDC::GetFightingStatisticsValue(1), kBig);
    // This counter was never stored and starts at 0, so 7 is what must be found under its key.
    UDC::AddFightingStatisticsValue(3, 7);
    EXPECT_EQ(prefs().GetInt("TotalHeadshotKill", 0), 7);

    // Tags outside 1..11 read 0 and write nothing; tag 11 is the character level.
    UDC::SetFightingStatisticsValue(12, 5);
    UDC::AddFightingStatisticsValue(0, 5);
    UDC::VerifyFightingStatisticsRewardGot(12, 1);
    EXPECT_EQ(UDC::GetFightingStatisticsValue(12), 0);
    EXPECT_FALSE(UDC::HasEverGotFightingStatisticsReward(12, 1));
    EXPECT_EQ(UDC::GetFightingStatisticsValue(11), 1);
    UDC::VerifyFightingStatisticsRewardGot(11, 4);
    EXPECT_EQ(prefs().GetInt("CharacterLevel_Got_Lv_4", 0), 1);
}

TEST_F(ProfileTest, WeaponLevelsReadClampedAndUnknownNamesAreRefused) {
    using W = UserDataKit::Weapon_Type;
    EXPECT_EQ(UserDataKit::GetWeaponLevel(W::AK), 1);
    EXPECT_EQ(UserDataKit::GetWeaponLevel(W::Nil), 1);
    prefs().SetInt("AK", 57);
    prefs().SetInt("Rifle", -3);
    // 57 reads as the top level 3 and -3 as level 1, each limited on reading alone.
    EXPECT_EQ(UserDataKit::GetWeaponLevel(W::AK), 3);
    EXPECT_EQ(UserDataKit::GetWeaponLevel(W::Rifle), 1);  // the guns are owned from level 1
    EXPECT_EQ(prefs().GetInt("AK", 0), 57);  // nothing is rewritten
    // A type outside the enumeration must write nothing, not even a key named after its number.
    UserDataKit::SetWeaponLevel(static_cast<W>(7), 2);
    EXPECT_FALSE(prefs().HasKey("7"));

    // GLOCK21 has no stored level and reads 0, so one step makes it 1.
    EXPECT_TRUE(UDC::UpgradeWeapon("GLOCK21", 1));
    EXPECT_EQ(prefs().GetInt("GLOCK21", -1), 1);
    EXPECT_TRUE(UDC::UpgradeWeapon("M87T", 2));
    EXPECT_EQ(prefs().GetInt("Rifle", 0), 3);  // from level 1 as read, not from the stored -3
    // An unknown weapon is refused before any key is created for it.
    EXPECT_FALSE(UDC::UpgradeWeapon("Crossbow", 1));
    EXPECT_FALSE(prefs().HasKey("Crossbow"));
}

TEST_F(ProfileTest, RandomTipsComeFromTheSixteen) {
    const std::string first = UDC::GetRandomTips();
    EXPECT_FALSE(first.empty());
    bool sawQuoted = false;
    // If the sixteen tips are equally likely, 400 draws miss a given one with a chance of
    // (15/16)^400, roughly 6 in a million million, so a failure here is hardly bad luck.
    for (int i = 0; i < 400; ++i)
        sawQuoted |=
            UDC::GetRandomTips() ==
            "If you get message \"Room Name Already Exist\"\nIt means you should change the room name you "
            "want to create.";
    EXPECT_TRUE(sawQuoted);
}

}  // namespace
}  // namespace profiletest
