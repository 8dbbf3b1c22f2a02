/*
 * Holds the tuning tables for levels and rewards, two calculators without data members, an ordered
 * event type, and the manager that owns them. A call on the static facade finds the manager
 * through the thread-local `mInstance`, and the manager carries the calculators and an item
 * catalogue by value. News of level-ups and gains travels the other way, through two events that
 * belong to the class and not to one manager. Tags, modes and ratings cross these interfaces as
 * plain ints, so the scoped enums must be cast on the way in.
 */
#pragma once
// The growth manager: coins with their sounds, skins, themes, potions, names, weapons and slots,
// experience and levels, achievements, and the per-match rating. `GrowthManger` lives on a scene
// object kept across loads; `GrowthManagerKit` is the class-wide facade the rest of the game calls.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "profile/ItemCatalogue.h"
#include "profile/UserData.h"

enum class GrowthPrometType { CoinsAdd = 1, ExpAdd = 2, Killing = 11 };
enum class GrowthGameModeTag { tTeamDeathMatch = 0, tStronghold = 1 };
enum class GrowthGameRatingTag {
    RatingTag_Nil = 0,
    RatingTag_F = 1,
    RatingTag_E = 2,
    RatingTag_D = 3,
    RatingTag_C = 4,
    RatingTag_B = 5,
    RatingTag_A = 6,
    RatingTag_S = 7,
};

struct GrowthBaseValue {
    static constexpr int mGBV_MinCharacterLevel = 1;
    // One more than the 99 levels that the band widths below add up to: level 100 is the end of
    // the scale and lies in no band.
    static constexpr int mGBV_MaxCharacterLevel = 100;
    static constexpr int mGBV_MinCoinsNum = 0;
    // Two in-range balances add up to at most 199999998, well inside a 32-bit int, so such a sum
    // can be formed first and clamped afterwards.
    static constexpr int mGBV_MaxCoinsNum = 99999999;
    static constexpr int mGBV_MaxWeaponEquipNum = 8;
    static constexpr int mGBV_BaseExpFactor = 20;
    static constexpr int mGBV_BaseLevelUpCoinsRewardFactor = 2;
    static constexpr float mGBV_BaseCoinRewardFactor = 1.0f;
    static constexpr int mGBV_BaseExpRewardFactor = 1;
    static constexpr int mGBV_AppstoreRatingCoinsRewardNum = 300;
    static constexpr int mGBV_SNSShareCoinsRewardNum = 20;
    // Read as band widths, the entries sum to 99. Band 0 is level 1, band 1 is levels 2 to 4, band
    // 2 is levels 5 to 8, band 3 has width 0 and holds no level, band 4 is levels 9 to 14, and
    // band 19 is level 99 alone. Changing a width shifts every later band.
    static constexpr std::array<int, 20> mGBV_BaseLevelLayoutMatrix = {1, 3, 4, 0, 6, 6, 6, 0, 8, 8,
                                                                       8, 0, 8, 8, 8, 6, 6, 6, 6, 1};
    // Runs parallel to the layout matrix, one entry per band, with zeros at the same empty bands
    // 3, 7 and 11. Giving one of those bands a width without a value here would leave its levels
    // with a base of 0.
    static constexpr std::array<int, 20> mGBV_BaseExpMatrix = {
        10, 12, 14, 0, 16, 18, 20, 0, 88, 100, 116, 0, 136, 160, 188, 220, 320, 370, 375, 2000};
    // Also parallel to the layout matrix, with the same three zeros. All three arrays have to be
    // edited together.
    static constexpr std::array<int, 20> mGBV_BaseLevelUpCoinsRewardMatrix = {
        10, 12, 14, 0, 16, 18, 20, 0, 22, 25, 29, 0, 34, 40, 47, 55, 64, 74, 75, 400};
    // Eight entries, matching the rating tags 0 to 7 in number and order; a new tag needs a new
    // entry.
    static constexpr std::array<int, 8> mGBV_RatingValue = {0, 2, 3, 5, 10, 15, 25, 40};
    // Has four entries although two mode tags are declared. The single nonzero one stands at
    // position 1, the value of `tStronghold`.
    static constexpr std::array<int, 4> mGBV_ModeValue = {0, 1, 0, 0};
};

// A default-constructed value describes a reward that cannot be claimed yet, at level 1. The level
// is held twice, as a number and as text, so code that changes `rewardLv` must change
// `rewardLvStr` with it.
struct RewardUnitInfo {
    bool canGotReward = false;
    int rewardCoins = 0;
    std::string rewardHonorName;
    std::string rewardDescription;
    int progressTargetValue = 0;
    int progressCurValue = 0;
    int progressRate = 0;
    int rewardLv = 1;
    std::string rewardLvStr = "1";
};

// Everything starts at zero, including both team sizes, so a caller has to fill in the sizes and
// the rank before asking for a rating.
struct StrongholdModeValue {
    int killNum = 0;
    int DeadNum = 0;
    bool isWinner = false;
    int myTeamTotalPlayerNum = 0;
    int enemyTeamTotalPlayerNum = 0;
    int rankInMyTeam = 0;
};

// The stronghold figures are present whatever the mode is, so `mGameMode` has to be looked at
// before they mean anything. The default mode 0 equals `tTeamDeathMatch`. The constructor is
// explicit, which stops a bare int from being passed where match results are expected.
struct GameValueForRatingCalc {
    int mGameMode = 0;
    StrongholdModeValue mShModeValue;
    explicit GameValueForRatingCalc(int mode = 0) : mGameMode(mode) {}
};

// Has no data members: the level and experience it works on are stored elsewhere. That is why
// `AddCharacterExp` can be const and still change the player's progress, and why two instances act
// on the same totals.
class ExpCalcer {
public:
    // Index of the band holding `level`; -1 above level 99.
    static int BandOfLevel(int level);
    int GetCharacterCurLevelUpExpNeed(int curLevel) const;
    int GetCharacterCurLevelExpExist(int curLevel) const;
    // Adds experience and raises the stored level; returns the levels that were left, ascending.
    std::vector<int> AddCharacterExp(int expAdd) const;
    int GetCharacterLevel() const;
};

// Also without data members, so the const on `AddCoins` and `SubCoins` does not mean the balance
// stays put. For a finished match the order is rating first, then the experience and coin rewards,
// which take that rating as an argument.
class RewardCalcer {
public:
    int GetOncePlayRating(const GameValueForRatingCalc& gameValue) const;
    int GetOncePlayExpReward(int gameMode, int gameRating) const;
    int GetOncePlayCoinsReward(int gameMode, int gameRating) const;
    int GetLevelUpCoinsReward(int curLevel) const;
    int GetSNSShareAfterLevelUpCoinsReward(int curLevel) const;
    int GetSNSShareCoinsReward() const { return GrowthBaseValue::mGBV_SNSShareCoinsRewardNum; }
    int GetAppstoreRatingCoinsReward() const { return GrowthBaseValue::mGBV_AppstoreRatingCoinsRewardNum; }
    int GetCoins() const;
    void AddCoins(int coinsAdd) const;
    bool SubCoins(int coinsSub) const;
    RewardUnitInfo GetRewardUnitInfo(int tag) const;
};

using CharacterLevelUpEventHandler = std::function<void(int curLevel)>;
using GrowthPromptEventHandler = std::function<void(int type, int num, const std::string& description)>;

// A class-wide multicast event. Handlers are called in subscription order on a copy of the list,
// so a handler may subscribe or unsubscribe while it runs.
template <class Handler>
class GrowthEvent {
public:
    // Ids start at 1, because the counter is raised before use, so 0 can serve a caller as "not
    // subscribed".
    int Subscribe(Handler h) {
        handlers_.emplace_back(++lastId_, std::move(h));
        return lastId_;
    }
    // An id that is unknown or already removed matches nothing, so unsubscribing twice does no
    // harm.
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    // Leaves the counter running. An id handed out before the clear therefore cannot match a
    // handler added after it.
    void Clear() { handlers_.clear(); }
    template <class... A>
    void Raise(const A&... args) const {
        // Iterating the live vector would break when a handler adds or erases an entry, since both
        // can invalidate the iterators. The price is a delay: if handler 1 unsubscribes handler 3,
        // handler 3 still runs in this round, and a handler added now first runs in the next one.
        auto copy = handlers_;
        // Nothing is caught here, so an exception from one handler, or from an empty
        // `std::function`, keeps the later ones from running.
        for (auto& [id, h] : copy) h(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

class GrowthManger : public tv::Component {
    TV_COMPONENT(GrowthManger)
public:
    // Thread-local, so a manager set on one thread is not visible through this pointer on another;
    // there the facade finds none.
    static thread_local tv::Ref<GrowthManger> mInstance;
    ExpCalcer mExpCalcer;
    RewardCalcer mRewardCalcer;
    // Constructing a manager also fills the whole catalogue, as the constructor of `ItemBaseValue`
    // builds its tables at once.
    ItemBaseValue mItemBaseValue;
    std::string coinsIn;   // clip played on the object's sound source when coins are gained
    std::string coinsOut;  // ... and when coins are spent
    // Static and per thread: subscriptions do not go away with a manager's own data members, and
    // each thread has its own handler list.
    static thread_local GrowthEvent<CharacterLevelUpEventHandler> OnCharacterLevelUp;
    static thread_local GrowthEvent<GrowthPromptEventHandler> OnGrowthPrompt;

    void Awake() override;
    void OnDestroy() override;

    int GetCoins() const;
    void AddCoins(int coinsAdd);  // with the prompt
    bool SubCoins(int coinsSub);
    void AddCoinsWithSound(int coinsAdd);
    int GetCurTheme() const;
    void SetCurTheme(int themeType);
    int GetCurSprintPotionNum() const;
    void AddCurSprintPotionNum(int addNum);
    bool UseOneSprintPotion();
    std::string GetMyNickName() const;
    std::string GetMyRoomName() const;
    void SetMyNickName(const std::string& name);
    void SetMyRoomName(const std::string& name);

    std::vector<std::string> GetAllSkinNameList() const;
    std::optional<GSkinItemInfo> GetSkinItemInfoByName(const std::string& name) const;
    bool EnableSkinByName(const std::string& name);
    std::optional<GSkinItemInfo> GetCurSettedSkinInfo() const;
    bool SetCurSettedSkin(const std::string& name);
    std::vector<std::string> GetUserAllEnabledSkinName() const;
    std::vector<GSkinItemInfo> GetUserAllEnabledSkinItemInfo() const;

    std::vector<std::string> GetAllWeaponNameList() const;
    std::optional<GItemInfo> GetItemInfoByName(const std::string& name) const;
    std::optional<GItemInfo> GetUpgradeItemInfoByName(const std::string& name) const;
    bool UpgradeWeaponByName(const std::string& name);
    // Enabling has no path of its own. It is the same request as an upgrade, so repeating it runs
    // the upgrade again.
    bool EnableWeaponByName(const std::string& name) { return UpgradeWeaponByName(name); }
    std::vector<std::string> GetCurEquippedWeaponNameList() const;
    int GetCurWeaponEquipLimitedNum() const;
    void SetCurWeaponEquipLimitedNum(int num);
    void ProcessOneWeaponEquipTap(const std::string& name);
    int GetCurWeaponEquipLimitedUnlockLevel() const;
    std::vector<GItemInfo> GetCurEquippedWeaponItemInfoList() const;
    std::vector<GItemInfo> GetUserAllEnabledWeaponItemInfo() const;
    // The fixed ceiling on slots, as opposed to `GetCurWeaponEquipLimitedNum`, which is the
    // player's current limit.
    int GetMaxWeaponEquipNum() const { return GrowthBaseValue::mGBV_MaxWeaponEquipNum; }
    int GetWeaponEquipLimitUpgradePrice() const;
    bool UpgradeWeaponEquipLimitedNum();

    int GetFightingStatisticsValue(int tag) const;
    void SetFightingStatisticsValue(int tag, int newValue);
    int GetCharacterLevel() const;
    int GetCharacterCurLevelUpExpNeed(int curLevel) const;
    int GetCharacterCurLevelExpExist(int curLevel) const;
    // One gain can cross several levels: going from 3 to 5, the calculator's version returns 3 and
    // 4. This one returns nothing, so level-ups have to be learned from the event.
    void AddCharacterExp(int expAdd);
    int GetLevelUpCoinsReward(int curLevel) const;
    RewardUnitInfo GetRewardUnitInfo(int tag) const;
    void ReceiveReward(int tag);
    int GetOncePlayRating(const GameValueForRatingCalc& gameValue) const;
    int GetOncePlayExpReward(int gameMode, int gameRating) const;
    int GetOncePlayCoinsReward(int gameMode, int gameRating) const;
    int GetSNSShareCoinsReward() const;
    int GetAppstoreRatingCoinsReward() const;
    int GetSNSShareAfterLevelUpCoinsReward(int curLevel) const;

    // Keep the returned id for the matching unsubscribe. The two events count separately, so id 1
    // can exist in both, and passing it to the wrong one would remove somebody else's handler.
    int SubscribeCharacterLevelUp(CharacterLevelUpEventHandler h);
    void UnsubscribeCharacterLevelUp(int id);
    int SubscribeGrowthPrompt(GrowthPromptEventHandler h);
    void UnsubscribeGrowthPrompt(int id);
    void GenGrowthPromptEvent(int type, int num, const std::string& description);

private:
    void PlayCoinSound(const std::string& clip);
    // Calls by name: the console and the front end's buttons reach the facade through these.
    void CallSubCoins(int n) { SubCoins(n); }
    // The bool result is dropped in these wrappers, so a caller by name is not told whether the
    // operation succeeded.
    void CallUseOneSprintPotion() { UseOneSprintPotion(); }
    void CallEnableSkinByName(std::string name) { EnableSkinByName(name); }
    void CallSetCurSettedSkin(std::string name) { SetCurSettedSkin(name); }
    void CallUpgradeWeaponByName(std::string name) { UpgradeWeaponByName(name); }
    void CallUpgradeWeaponEquipLimitedNum() { UpgradeWeaponEquipLimitedNum(); }
    void CallSetMyNickName(std::string name) { SetMyNickName(name); }
    void CallSetMyRoomName(std::string name) { SetMyRoomName(name); }
    void CallProcessOneWeaponEquipTap(std::string name) { ProcessOneWeaponEquipTap(name); }
};

// The facade. Operations that change coins or play sounds go through the live growth manager;
// without one they act on the stored settings alone, silently.
class GrowthManagerKit : public tv::Component {
    // A component for the sake of `OnApplicationQuit`; the rest is static and needs no instance.
    TV_COMPONENT(GrowthManagerKit)
public:
    void OnApplicationQuit() override;

    // Null while no manager is registered on this thread, so test it before use. The raw pointer
    // should not be kept beyond the manager's life.
    static GrowthManger* Manager() { return GrowthManger::mInstance.get(); }

    static int GetCoins();
    static void AddCoins(int coinsAdd);
    static bool SubCoins(int coinsSub);
    static int GetCurTheme();
    static void SetCurTheme(int themeType);
    static int GetCurSprintPotionNum();
    static void AddCurSprintPotionNum(int addNum);
    static bool UseOneSprintPotion();
    static std::string GetMyNickName();
    static std::string GetMyRoomName();
    static void SetMyNickName(const std::string& name);
    static void SetMyRoomName(const std::string& name);
    static std::vector<std::string> GetAllSkinNameList();
    static std::optional<GSkinItemInfo> GetSkinItemInfoByName(const std::string& name);
    static bool EnableSkinByName(const std::string& name);
    static std::optional<GSkinItemInfo> GetCurSettedSkinInfo();
    static bool SetCurSettedSkin(const std::string& name);
    static std::vector<std::string> GetUserAllEnabledSkinName();
    static std::vector<GSkinItemInfo> GetUserAllEnabledSkinItemInfo();
    static std::vector<std::string> GetAllWeaponNameList();
    static std::optional<GItemInfo> GetItemInfoByName(const std::string& name);
    static std::optional<GItemInfo> GetUpgradeItemInfoByName(const std::string& name);
    static bool UpgradeWeaponByName(const std::string& name);
    static bool EnableWeaponByName(const std::string& name);
    static std::vector<std::string> GetCurEquippedWeaponNameList();
    static int GetCurWeaponEquipLimitedNum();
    static void SetCurWeaponEquipLimitedNum(int num);
    static void ProcessOneWeaponEquipTap(const std::string& name);
    static int GetCurWeaponEquipLimitedUnlockLevel();
    static std::vector<GItemInfo> GetCurEquippedWeaponItemInfoList();
    static std::vector<GItemInfo> GetUserAllEnabledWeaponItemInfo();
    static int GetMaxWeaponEquipNum();
    static int GetWeaponEquipLimitUpgradePrice();
    static bool UpgradeWeaponEquipLimitedNum();
    static int GetFightingStatisticsValue(int tag);
    static void SetFightingStatisticsValue(int tag, int newValue);
    static int GetCharacterLevel();
    static int GetCharacterCurLevelUpExpNeed(int curLevel);
    static int GetCharacterCurLevelExpExist(int curLevel);
    static void AddCharacterExp(int expAdd);
    static int GetLevelUpCoinsReward(int curLevel);
    static RewardUnitInfo GetRewardUnitInfo(int tag);
    static void ReceiveReward(int tag);
    static int GetOncePlayRating(const GameValueForRatingCalc& gameValue);
    // Mode comes before rating here and in the coin version. Both are ints with overlapping
    // ranges, so swapped arguments compile without complaint.
    static int GetOncePlayExpReward(int gameMode, int gameRating);
    static int GetOncePlayCoinsReward(int gameMode, int gameRating);
    static int GetSNSShareCoinsReward();
    static int GetAppstoreRatingCoinsReward();
};
