#pragma once
// The profile store: every value the game remembers between runs, read and written straight
// through the device's stored settings. Nothing is cached, so every caller sees one state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GItemId;
struct GItemInfo;
struct GSkinItemInfo;

enum class FightingStatisticsTag {
    tTotalKillInWorldwideMultiplayer = 1,
    tTotalKillInLocalWifiMultiplayer = 2,
    tTotalHeadshotKill = 3,
    tTotalTwoKill = 4,
    tTotalFourKill = 5,
    tTotalSixKill = 6,
    tTotalEightKill = 7,
    tTotalGoldLikeKill = 8,
    tMaxDeadOneRound = 9,
    tTotalStrongholdModeVictory = 10,
    tLevelUp = 11,
};

// Helpers shared by the profile classes.
namespace profile_text {
// Number of characters (code points) of UTF-8 text.
size_t CharCount(const std::string& s);
// The first `n` characters; never splits one.
std::string FirstChars(const std::string& s, size_t n);
}  // namespace profile_text

class UserDataController {
public:
    static const std::array<const char*, 14> AllWeaponNameList;
    static const std::array<const char*, 28> AllSkinNameList;
    static constexpr const char* Zarn_CUR_VERSION = "v1.3.9";

    static constexpr int kMaxStoredSlots = 8;  // slots that exist as keys

    static int GetCoins();
    static void SetCoins(int coins);
    static void AddCoins(int coinsAdd);
    static void SubCoins(int coinsSub);

    static int GetCharacterExp();
    static void SetCharacterExp(int exp);
    static void AddCharacterExp(int expAdd);
    static int GetCharacterLevel();
    static void SetCharacterLevel(int level);

    static bool UpgradeWeapon(const std::string& name, int upNum);
    // Stored level of a weapon of `AllWeaponNameList`, clamped to 0..its maximum; -1 for another name.
    static int GetWeaponStoredLevel(const std::string& name);
    static int GetWeaponMaxLevel(const std::string& name);

    static bool EnableSkin(const std::string& name);
    static std::string GetCurSettedSkinName();
    static void SetCurSettedSkin(const std::string& name);
    static std::vector<std::string> GetUserAllEnabledSkinName();

    static std::vector<std::string> GetCurEquippedWeaponNameList();
    static int GetCurWeaponEquipLimitedNum();
    static void SetCurWeaponEquipLimitedNum(int num);
    static int GetCurWeaponEquipLimitedUnlockLevel();
    static void ProcessOneWeaponEquipTap(const std::string& tapedWeaponName);

    static int GetFightingStatisticsValue(int tag);
    static void SetFightingStatisticsValue(int tag, int newValue);
    // Adds without wrapping (the kill counters of the matches count through here).
    static void AddFightingStatisticsValue(int tag, int addValue);
    static bool HasEverGotFightingStatisticsReward(int tag, int gotLv);
    static void VerifyFightingStatisticsRewardGot(int tag, int gotLv);

    static int GetCurTheme();
    static void SetCurTheme(int themeType);
    static int GetCurSprintPotionNum();
    static void AddCurSprintPotionNum(int addNum);
    static void SubCurSprintPotionNum(int subNum);

    static std::string GetMyNickName();
    static void SetMyNickName(const std::string& name);
    static std::string GetMyRoomName();
    static void SetMyRoomName(const std::string& name);

    static int GetRoundTimeSetting();
    static void SetRoundTimeSetting(int minute);
    static int GetVictoryRoundNum();
    static void SetVictoryRoundNum(int num);
    static void AddOneVictoryRoundNum();

    static std::string GetStrVersion();
    static void AddLoginCount();
    static int GetLoginCount();
    static void StatisticsChkPerLogin();
    static bool HasRatedInAppstore();
    static void VerifyAppstoreRating();
    static bool HasDownloadRecommend();
    static void VerifyDownloadRecommend();
    static bool IsFirstUseApp();
    static void SetIsFirstUseApp();
    static void SetIsShowApp();
    static void SetIsCloseApp();
    static bool IsShowApp();
    static void SetOldUser(bool arg);
    static bool GetOldUser();
    static void SetAdMob(int arg);
    static bool GetAdMob();
    static std::string GetGDPRVersion();
    static void SetGDPRVersion(const std::string& versionArg);
    static bool GetGDPRToggleStatus();
    static void SetGDPRToggleStatus(int gDPRToggleStatusArg);
    static int GetGameQuality();
    static void SetGameQuality(int qualityLevel);
    static void InitGameQuality();
    static void FirstLoadSetting();

    static int GetChatMessageSendType();
    static void SwitchChatMessageSendType();
    static int GetChatMessageReceiveType();
    static void SwitchChatMessageReceiveType();
    static bool IsSystemMessageInChatClosed();
    static void SwitchSystemMessageInChat();

    static std::string GetRandomTips();

    // Descriptions built from the stored state (item catalogue).
    static GItemInfo GetItemInfo(const std::string& name, const GItemId& id, bool isSearchForUpgrade);
    static GSkinItemInfo GetSkinItemInfo(const std::string& name, const GItemId& id);

    // The stored key of a statistic tag 1..11; "" for another tag.
    static std::string FightingStatisticsKey(int tag);
};

class UserDataKit {
public:
    enum class Weapon_Type { Nil = 0, Deagle = 1, AK = 2, M4 = 3, Rifle = 4 };

    static int GetCoins();
    static void SetCoins(int coins);
    static void AddCoins(int coins);
    static bool SubCoins(int coins);
    static int GetWeaponLevel(Weapon_Type type);
    static void SetWeaponLevel(Weapon_Type type, int iTemp);
    static std::string GetMyNickName();
    static void SetMyNickName(const std::string& name);
    static std::string GetMyRoomName();
    static void SetMyRoomName(const std::string& name);
};

class UtilityClass {
public:
    enum class ColorType { Nil = 0, Red = 1, Blue = 2, Green = 3, Brown = 4 };
    static std::string StringWithColor(const std::string& str, ColorType type);
};

// Coin balances stay within this range on every add path, whatever the amounts.
namespace coin_bounds {
constexpr int64_t kMin = 0;
constexpr int64_t kMax = 99999999;
int ClampedSum(int64_t balance, int64_t amount);
}  // namespace coin_bounds
