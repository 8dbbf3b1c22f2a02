/*
 * Turns play results into experience, levels, ratings and coins, and sells skins, weapon upgrades
 * and equip slots for those coins. ExpCalcer and RewardCalcer hold the arithmetic; the player's
 * values are read and written through UserDataController, so the calculators work on shared stored
 * state. GrowthManger joins the two, checks names and prices, plays sounds and raises events.
 * GrowthManagerKit is the static front: each of its forwarded calls looks up the current manager
 * anew. A manager takes over in Awake, replacing the one kept from an earlier scene.
 */
#include "profile/Growth.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/WordFilter.h"

namespace {

// GetCharacterCurLevelUpExpNeed returns this for a level outside the bands, so a comparison of
// gathered experience with the need practically fails there and no level-up follows.
constexpr int kNoNextLevelExp = 99999999;  // the need of a level that has no next one

// The name is a std::string, so a list of C strings is compared by text and not by pointer.
bool InList(const auto& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The live growth manager, or a detached one (no object, no sound) when none lives yet.
GrowthManger& Live() {
    if (GrowthManger* g = GrowthManger::mInstance.get()) return *g;
    thread_local GrowthManger detached;
    return detached;
}

// One achievement with its steps. targets and rewards run in parallel: step k, counted from 1,
// needs targets[k - 1] and pays rewards[k - 1]. Both must have the same length, and targets must
// ascend, because GetRewardUnitInfo stops at the first one not reached.
struct Ladder {
    int tag;
    const char* honour;
    const char* description;
    std::vector<int> targets;
    std::vector<int> rewards;
};

// The result points into a static table, so it stays valid after the call. Null means the tag has
// no ladder; the level-up tag is among those, as GetRewardUnitInfo works out its steps separately.
const Ladder* FindLadder(int tag) {
    static const std::vector<int> kKillTargets = {100,   500,   1000,  2000,  3000,  4000,  5000,  10000,
                                                  15000, 20000, 25000, 30000, 35000, 40000, 45000, 50000};
    static const std::vector<int> kKillRewards = {100,  500,  500,  1000, 1000, 1000, 1000, 2000,
                                                  2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};
    static const Ladder kLadders[] = {
        {1, "Global Killer", "Worldwide total killing numbers", kKillTargets, kKillRewards},
        {2, "Local Killer", "Local WiFi total killing numbers", kKillTargets, kKillRewards},
        {3,
         "Headshot Killer",
         "Headshot killing numbers.",
         {10, 100, 200, 300, 400, 500, 1000, 2000, 3000, 4000, 5000, 10000},
         {50, 100, 200, 300, 400, 500, 1000, 2000, 2000, 2000, 2000, 2000}},
        {8,
         "God Like Killer",
         "God Like killing numbers.",
         {10, 50, 100, 200, 300, 400, 500, 1000, 2000, 3000, 4000, 5000},
         {50, 100, 200, 400, 600, 800, 1000, 2000, 4000, 4000, 4000, 4000}},
        {9, "Bravest Loser", "Max dead numbers in one room.", {200}, {500}},
        {10,
         "Stronghold Master",
         "Stronghold mode victory numbers",
         {10, 20, 30, 40, 50, 100, 200, 500, 1000, 2000, 5000},
         {100, 200, 300, 400, 500, 1000, 2000, 5000, 5000, 5000, 10000}},
    };
    for (const auto& l : kLadders)
        if (l.tag == tag) return &l;
    return nullptr;
}

// Taking 64-bit values keeps v * 100 from overflowing an int. The division truncates, so 1999 of
// 2000 is 99 and 100 appears only once the target is met. A target of zero or less counts as met,
// which also avoids dividing by zero.
int Percent(int64_t v, int64_t target) {
    return target <= 0 ? 100 : static_cast<int>(v * 100 / target);
}

}  // namespace

// ---- experience ----

int ExpCalcer::BandOfLevel(int level) {
    // The layout matrix holds the number of levels in each band, and last grows to the final level
    // of band i. With widths 10 and 20, level 10 is in band 0 and levels 11 to 30 are in band 1. A
    // level below the minimum or past the last band gives -1, which callers must check before
    // using it as an index.
    if (level < GrowthBaseValue::mGBV_MinCharacterLevel) return -1;
    int last = 0;
    for (size_t i = 0; i < GrowthBaseValue::mGBV_BaseLevelLayoutMatrix.size(); ++i) {
        last += GrowthBaseValue::mGBV_BaseLevelLayoutMatrix[i];
        if (level <= last) return static_cast<int>(i);
    }
    return -1;
}

// The need depends on the band alone, so all levels of one band cost the same.
int ExpCalcer::GetCharacterCurLevelUpExpNeed(int curLevel) const {
    const int band = BandOfLevel(curLevel);
    return band < 0 ? kNoNextLevelExp
                    : GrowthBaseValue::mGBV_BaseExpFactor * GrowthBaseValue::mGBV_BaseExpMatrix[band];
}

// Experience is stored as one running total, so the part belonging to this level is the total less
// the needs of all levels below it. With needs of 100 and 200 for levels 1 and 2, a total of 350
// leaves 50 at level 3. The top level has nothing to fill and gives 0, and so does a total too
// small for the level asked about.
int ExpCalcer::GetCharacterCurLevelExpExist(int curLevel) const {
    if (curLevel > GrowthBaseValue::mGBV_MaxCharacterLevel - 1) return 0;
    int64_t below = 0;
    for (int l = 1; l < curLevel; ++l) below += GetCharacterCurLevelUpExpNeed(l);
    return static_cast<int>(std::max<int64_t>(0, UserDataController::GetCharacterExp() - below));
}

// The stored level is clamped, so the calculations that start from it stay within the level range.
int ExpCalcer::GetCharacterLevel() const {
    return std::clamp(UserDataController::GetCharacterLevel(), GrowthBaseValue::mGBV_MinCharacterLevel,
                      GrowthBaseValue::mGBV_MaxCharacterLevel);
}

// Adds the experience, raises the stored level as far as the new total allows, and returns the
// levels left behind in ascending order. Going from 3 to 5 in one call gives {3, 4}; no level-up
// gives an empty list.
std::vector<int> ExpCalcer::AddCharacterExp(int expAdd) const {
    UserDataController::AddCharacterExp(expAdd);
    // The total is updated before this point, so the checks below already include the new
    // experience. At the top level it is still added, but the level stays.
    const int from = GetCharacterLevel();
    std::vector<int> left;
    if (from >= GrowthBaseValue::mGBV_MaxCharacterLevel ||
        GetCharacterCurLevelExpExist(from) < GetCharacterCurLevelUpExpNeed(from))
        return left;
    int level = from;
    // The first step has been earned by the check above. Further ones are tested against the same
    // total, so experience beyond one level carries over into the next. The maximum is tested
    // first and ends the climb.
    do {
        ++level;
        UserDataController::SetCharacterLevel(level);
    } while (level < GrowthBaseValue::mGBV_MaxCharacterLevel &&
             GetCharacterCurLevelExpExist(level) >= GetCharacterCurLevelUpExpNeed(level));
    for (int l = from; l < level; ++l) left.push_back(l);
    return left;
}

// ---- ratings, rewards and coins ----

int RewardCalcer::GetOncePlayRating(const GameValueForRatingCalc& gameValue) const {
    // Ratings for a match of up to maxPlayers players. The first five entries are for ranks 1 to 5
    // in the team, the sixth for any other rank.
    struct Rows {
        int maxPlayers;
        std::array<int, 6> winner, loser;
    };
    static const Rows kRows[] = {
        {2, {4, 3, 3, 3, 3, 3}, {2, 1, 1, 1, 1, 1}},  {4, {5, 4, 3, 3, 3, 3}, {2, 1, 1, 1, 1, 1}},
        {6, {6, 5, 4, 3, 3, 3}, {3, 2, 1, 1, 1, 1}},  {8, {7, 6, 5, 4, 3, 3}, {4, 3, 2, 1, 1, 1}},
        {10, {7, 6, 6, 5, 4, 3}, {4, 4, 3, 2, 1, 1}}, {12, {7, 7, 6, 6, 5, 4}, {5, 4, 4, 3, 2, 1}},
        {20, {7, 7, 6, 6, 6, 5}, {6, 5, 5, 4, 3, 2}}};
    const StrongholdModeValue& v = gameValue.mShModeValue;
    // Widened before adding, so two large team sizes can't overflow.
    const int64_t n = int64_t{v.myTeamTotalPlayerNum} + v.enemyTeamTotalPlayerNum;
    if (gameValue.mGameMode != int(GrowthGameModeTag::tStronghold)) return 0;
    for (const auto& r : kRows) {
        // The first row big enough wins, so the rows must stay in ascending order of maxPlayers.
        // Seven players use the row for 8: rank 2 rates 6 in the winning team and 3 in the losing
        // one.
        if (n > r.maxPlayers) continue;
        const auto& row = v.isWinner ? r.winner : r.loser;
        return (v.rankInMyTeam >= 1 && v.rankInMyTeam <= 5) ? row[v.rankInMyTeam - 1] : row[5];
    }
    return 0;  // more than 20 players
}

// Both arguments become table indexes, so they are checked first: ratings run from 0 to 7, and a
// mode other than the two named here earns nothing.
int RewardCalcer::GetOncePlayExpReward(int gameMode, int gameRating) const {
    if (gameRating < 0 || gameRating > 7) return 0;
    if (gameMode != int(GrowthGameModeTag::tTeamDeathMatch) &&
        gameMode != int(GrowthGameModeTag::tStronghold))
        return 0;
    return GrowthBaseValue::mGBV_ModeValue[gameMode] * GrowthBaseValue::mGBV_RatingValue[gameRating];
}

// Coins follow from the experience reward, so whatever earns no experience earns no coins. The
// cast drops any fraction.
int RewardCalcer::GetOncePlayCoinsReward(int gameMode, int gameRating) const {
    return static_cast<int>(GetOncePlayExpReward(gameMode, gameRating) *
                            GrowthBaseValue::mGBV_BaseCoinRewardFactor);
}

// The band's value times a common factor; a level outside the bands pays nothing.
int RewardCalcer::GetLevelUpCoinsReward(int curLevel) const {
    const int band = ExpCalcer::BandOfLevel(curLevel);
    return band < 0 ? 0
                    : GrowthBaseValue::mGBV_BaseLevelUpCoinsRewardFactor *
                          GrowthBaseValue::mGBV_BaseLevelUpCoinsRewardMatrix[band];
}

// Uses the band's matrix value directly, without the factor that GetLevelUpCoinsReward applies.
// Halving drops the fraction, so 25 would give 12.
int RewardCalcer::GetSNSShareAfterLevelUpCoinsReward(int curLevel) const {
    const int band = ExpCalcer::BandOfLevel(curLevel);
    return band < 0 ? 0 : GrowthBaseValue::mGBV_BaseLevelUpCoinsRewardMatrix[band] / 2;
}

int RewardCalcer::GetCoins() const {
    return UserDataController::GetCoins();
}

void RewardCalcer::AddCoins(int coinsAdd) const {
    UserDataController::AddCoins(coinsAdd);
}

bool RewardCalcer::SubCoins(int coinsSub) const {
    return UserDataKit::SubCoins(coinsSub);
}

// Describes the step of an achievement to show now: the lowest one reached but not yet collected,
// or else the next one to aim for with its progress. Steps are counted from 1, both here and in
// the record of collected rewards. An unknown tag returns the info untouched, and ReceiveReward
// depends on canGotReward to tell the cases apart.
RewardUnitInfo RewardCalcer::GetRewardUnitInfo(int tag) const {
    RewardUnitInfo info;
    if (tag == int(FightingStatisticsTag::tLevelUp)) {
        info.rewardHonorName = "Level Up Reward";
        info.rewardDescription = "Level Up reward.";
        // A stored value below 1 counts as 1 and one above 100 as 100. The collectable steps end
        // at 99, hence the second limit.
        const int v = std::clamp(UserDataController::GetFightingStatisticsValue(tag), 1, 100);
        const int d = std::min(v, 99);
        for (int g = 1; g <= d; ++g) {
            // Skipping collected steps offers the lowest open one first, so a player who has
            // gained several levels at once collects them one by one.
            if (UserDataController::HasEverGotFightingStatisticsReward(tag, g)) continue;
            info.canGotReward = true;
            info.progressTargetValue = info.progressCurValue = g;
            info.rewardCoins = GetLevelUpCoinsReward(g);
            info.rewardLv = g;
            info.rewardLvStr = std::to_string(g);
            info.progressRate = 100;
            return info;
        }
        // Everything up to d has been collected, so the next step is shown as unfinished. With d =
        // 5 the target is 6 and the progress 5 * 100 / 6 = 83. At d = 99 the target is 100 and the
        // label becomes "Max".
        info.rewardLv = d + 1;
        info.rewardLvStr = d == 99 ? "Max" : std::to_string(d + 1);
        info.progressTargetValue = d + 1;
        info.progressCurValue = d;
        info.progressRate = Percent(d, d + 1);
        info.rewardCoins = GetLevelUpCoinsReward(d + 1);
        return info;
    }
    const Ladder* ladder = FindLadder(tag);
    if (!ladder) return info;
    info.rewardHonorName = ladder->honour;
    info.rewardDescription = ladder->description;
    const int v = UserDataController::GetFightingStatisticsValue(tag);
    const int steps = static_cast<int>(ladder->targets.size());
    // With tag 3 and a value of 250, the targets 10, 100 and 200 are reached. If steps 1 and 2 are
    // collected, step 3 is offered with target 200 and reward 200.
    int reached = 0;
    while (reached < steps && v >= ladder->targets[reached]) {
        // Counts the step as reached and takes its 1-based number in one go. This must come before
        // the continue below, or a collected step would be tested forever.
        const int k = ++reached;
        if (UserDataController::HasEverGotFightingStatisticsReward(tag, k)) continue;
        info.canGotReward = true;
        info.progressTargetValue = ladder->targets[k - 1];
        info.progressCurValue = v;
        info.rewardCoins = ladder->rewards[k - 1];
        info.rewardLv = k;
        info.rewardLvStr = std::to_string(k);
        info.progressRate = 100;
        return info;
    }
    // No reached step is open, so show the one after it, held at the last step when the ladder is
    // finished. For tag 3 and 250 with three steps collected, that is step 4: target 300, progress
    // 83, reward 300. The last step is labelled "Max" even while its target is still ahead.
    const int a = std::min(reached + 1, steps);
    info.rewardLv = a;
    info.rewardLvStr = a == steps ? "Max" : std::to_string(a);
    info.progressTargetValue = ladder->targets[a - 1];
    info.progressCurValue = v;
    info.progressRate = v >= info.progressTargetValue ? 100 : Percent(v, info.progressTargetValue);
    info.rewardCoins = ladder->rewards[a - 1];
    return info;
}

// ---- the growth manager ----

thread_local tv::Ref<GrowthManger> GrowthManger::mInstance;
// The events are static and belong to no single manager, so subscriptions survive when one manager
// replaces another. They are also per thread: raising one reaches handlers subscribed on the same
// thread.
thread_local GrowthEvent<CharacterLevelUpEventHandler> GrowthManger::OnCharacterLevelUp;
thread_local GrowthEvent<GrowthPromptEventHandler> GrowthManger::OnGrowthPrompt;

TV_DEFINE_COMPONENT(GrowthManger)

void GrowthManger::Describe(tv::TypeBuilder<GrowthManger>& t) {
    // Methods that return bool are bound through their Call wrappers, the void ones directly.
    // "EnableWeaponByName" and "UpgradeWeaponByName" lead to the same operation.
    t.Field("coinsIn", &GrowthManger::coinsIn)
        .Field("coinsOut", &GrowthManger::coinsOut)
        .Method("AddCoins", &GrowthManger::AddCoins)
        .Method("SubCoins", &GrowthManger::CallSubCoins)
        .Method("SetCurTheme", &GrowthManger::SetCurTheme)
        .Method("AddCurSprintPotionNum", &GrowthManger::AddCurSprintPotionNum)
        .Method("UseOneSprintPotion", &GrowthManger::CallUseOneSprintPotion)
        .Method("SetMyNickName", &GrowthManger::SetMyNickName)
        .Method("SetMyRoomName", &GrowthManger::SetMyRoomName)
        .Method("EnableSkinByName", &GrowthManger::CallEnableSkinByName)
        .Method("SetCurSettedSkin", &GrowthManger::CallSetCurSettedSkin)
        .Method("UpgradeWeaponByName", &GrowthManger::CallUpgradeWeaponByName)
        .Method("EnableWeaponByName", &GrowthManger::CallUpgradeWeaponByName)
        .Method("SetCurWeaponEquipLimitedNum", &GrowthManger::SetCurWeaponEquipLimitedNum)
        .Method("ProcessOneWeaponEquipTap", &GrowthManger::ProcessOneWeaponEquipTap)
        .Method("UpgradeWeaponEquipLimitedNum", &GrowthManger::CallUpgradeWeaponEquipLimitedNum)
        .Method("AddCharacterExp", &GrowthManger::AddCharacterExp)
        .Method("ReceiveReward", &GrowthManger::ReceiveReward);
}

// Takes over as the current manager. A manager renames its object to "<name>_old" and survives
// scene changes, so when a later scene brings a fresh "<name>", that one finds its predecessor
// under the old name, removes it and takes the same name in turn.
void GrowthManger::Awake() {
    // Set before the old object is destroyed, so that the old manager's OnDestroy sees another
    // instance and leaves this one registered.
    mInstance = this;
    UserDataController::FirstLoadSetting();
    tv::GameObject* self = gameObject();
    const std::string oldName = self->name() + "_old";
    tv::GameObject* old = tv::Find(oldName);
    if (old && old != self) {
        // Out of sight at once, so that lookups by name reach the new manager in this frame too.
        old->SetActive(false);
        tv::Destroy(old);
    } else {
        // Without a predecessor this is a first start and not a scene change, so the login check
        // isn't repeated each time a new scene brings its own manager.
        UserDataController::StatisticsChkPerLogin();
    }
    // Renamed after the lookup above, which would otherwise be able to find this very object.
    self->SetName(oldName);
    tv::DontDestroyOnLoad(self);
    UserDataController::InitGameQuality();
}

void GrowthManger::OnDestroy() {
    // A manager that has already been replaced must not clear its successor's registration.
    if (mInstance == this) mInstance.reset();
}

// Silent in scenes with "FreeRun" in their name, for a manager without an object (the detached
// one), and when the object has no AudioSource. None of these stops the coin change itself.
void GrowthManger::PlayCoinSound(const std::string& clip) {
    if (tv::CurrentSceneName().find("FreeRun") != std::string::npos) return;
    if (!gameObject()) return;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>()) source->PlayOneShot(clip);
}

int GrowthManger::GetCoins() const {
    return mRewardCalcer.GetCoins();
}

void GrowthManger::AddCoins(int coinsAdd) {
    if (coinsAdd < 0) return UserDataController::AddCoins(coinsAdd);  // refused there, without a prompt
    // The prompt goes out before the coins are added, so a handler that asks for the balance still
    // sees the old one.
    GenGrowthPromptEvent(int(GrowthPrometType::CoinsAdd), coinsAdd, "");
    AddCoinsWithSound(coinsAdd);
}

// Adds coins with the sound but no prompt, which is what ReceiveReward uses. A negative amount
// goes straight to UserDataController without a sound.
void GrowthManger::AddCoinsWithSound(int coinsAdd) {
    if (coinsAdd < 0) return UserDataController::AddCoins(coinsAdd);
    PlayCoinSound(coinsIn);
    mRewardCalcer.AddCoins(coinsAdd);
}

bool GrowthManger::SubCoins(int coinsSub) {
    PlayCoinSound(coinsOut);
    return mRewardCalcer.SubCoins(coinsSub);
}

int GrowthManger::GetCurTheme() const {
    return UserDataController::GetCurTheme();
}
void GrowthManger::SetCurTheme(int themeType) {
    UserDataController::SetCurTheme(themeType);
}
int GrowthManger::GetCurSprintPotionNum() const {
    return UserDataController::GetCurSprintPotionNum();
}
void GrowthManger::AddCurSprintPotionNum(int addNum) {
    UserDataController::AddCurSprintPotionNum(addNum);
}

// The count is tested first, so using a potion at zero fails and changes nothing.
bool GrowthManger::UseOneSprintPotion() {
    if (UserDataController::GetCurSprintPotionNum() <= 0) return false;
    UserDataController::SubCurSprintPotionNum(1);
    return true;
}

std::string GrowthManger::GetMyNickName() const {
    return UserDataController::GetMyNickName();
}
std::string GrowthManger::GetMyRoomName() const {
    return UserDataController::GetMyRoomName();
}
// What gets stored is the filter's result, so the name read back can differ from the one given.
void GrowthManger::SetMyNickName(const std::string& name) {
    UserDataController::SetMyNickName(WordFilter::FilterIfPresent(name));
}
void GrowthManger::SetMyRoomName(const std::string& name) {
    UserDataController::SetMyRoomName(WordFilter::FilterIfPresent(name));
}

std::vector<std::string> GrowthManger::GetAllSkinNameList() const {
    return {UserDataController::AllSkinNameList.begin(), UserDataController::AllSkinNameList.end()};
}

// Unknown names give none, so callers can use this as a check that the skin exists. A listed skin
// without an id in mItemBaseValue still gets its info, built with a default GItemId.
std::optional<GSkinItemInfo> GrowthManger::GetSkinItemInfoByName(const std::string& name) const {
    if (!InList(UserDataController::AllSkinNameList, name)) return std::nullopt;
    return UserDataController::GetSkinItemInfo(name, mItemBaseValue.FindId(name).value_or(GItemId{}));
}

// The price is compared with the balance up front because the result of SubCoins isn't looked at
// below. An unknown name or too few coins changes nothing.
bool GrowthManger::EnableSkinByName(const std::string& name) {
    const auto info = GetSkinItemInfoByName(name);
    if (!info || GetCoins() < info->mPrice) return false;
    UserDataController::EnableSkin(name);
    SubCoins(info->mPrice);
    return true;
}

// None when the stored name isn't in the skin list.
std::optional<GSkinItemInfo> GrowthManger::GetCurSettedSkinInfo() const {
    return GetSkinItemInfoByName(UserDataController::GetCurSettedSkinName());
}

// A name outside the list is refused and the current skin stays.
bool GrowthManger::SetCurSettedSkin(const std::string& name) {
    if (!InList(UserDataController::AllSkinNameList, name)) return false;
    UserDataController::SetCurSettedSkin(name);
    return true;
}

std::vector<std::string> GrowthManger::GetUserAllEnabledSkinName() const {
    return UserDataController::GetUserAllEnabledSkinName();
}

// Names without info are left out, so the result can be shorter than the list of names.
std::vector<GSkinItemInfo> GrowthManger::GetUserAllEnabledSkinItemInfo() const {
    std::vector<GSkinItemInfo> out;
    for (const auto& name : GetUserAllEnabledSkinName())
        if (auto info = GetSkinItemInfoByName(name)) out.push_back(*info);
    return out;
}

std::vector<std::string> GrowthManger::GetAllWeaponNameList() const {
    return {UserDataController::AllWeaponNameList.begin(), UserDataController::AllWeaponNameList.end()};
}

std::optional<GItemInfo> GrowthManger::GetItemInfoByName(const std::string& name) const {
    if (!InList(UserDataController::AllWeaponNameList, name)) return std::nullopt;
    return UserDataController::GetItemInfo(name, mItemBaseValue.FindId(name).value_or(GItemId{}), false);
}

// The same check and id lookup as GetItemInfoByName, differing just in the last argument passed
// on.
std::optional<GItemInfo> GrowthManger::GetUpgradeItemInfoByName(const std::string& name) const {
    if (!InList(UserDataController::AllWeaponNameList, name)) return std::nullopt;
    return UserDataController::GetItemInfo(name, mItemBaseValue.FindId(name).value_or(GItemId{}), true);
}

// The info is taken before the upgrade, so the charge is the price at the weapon's state before
// it. Payment comes last: an upgrade that is refused costs nothing.
bool GrowthManger::UpgradeWeaponByName(const std::string& name) {
    const auto info = GetItemInfoByName(name);
    if (!info || GetCoins() < info->mPrice) return false;
    if (!UserDataController::UpgradeWeapon(name, 1)) return false;
    SubCoins(info->mPrice);
    return true;
}

std::vector<std::string> GrowthManger::GetCurEquippedWeaponNameList() const {
    return UserDataController::GetCurEquippedWeaponNameList();
}
int GrowthManger::GetCurWeaponEquipLimitedNum() const {
    return UserDataController::GetCurWeaponEquipLimitedNum();
}
void GrowthManger::SetCurWeaponEquipLimitedNum(int num) {
    UserDataController::SetCurWeaponEquipLimitedNum(num);
}
void GrowthManger::ProcessOneWeaponEquipTap(const std::string& name) {
    UserDataController::ProcessOneWeaponEquipTap(name);
}
int GrowthManger::GetCurWeaponEquipLimitedUnlockLevel() const {
    return UserDataController::GetCurWeaponEquipLimitedUnlockLevel();
}

// Keeps the order of the equipped names and leaves out any that aren't in the weapon list.
std::vector<GItemInfo> GrowthManger::GetCurEquippedWeaponItemInfoList() const {
    std::vector<GItemInfo> out;
    for (const auto& name : GetCurEquippedWeaponNameList())
        if (auto info = GetItemInfoByName(name)) out.push_back(*info);
    return out;
}

// Goes through the full weapon list and keeps those whose info says enabled, so the result follows
// the order of that list and not the order of purchase.
std::vector<GItemInfo> GrowthManger::GetUserAllEnabledWeaponItemInfo() const {
    std::vector<GItemInfo> out;
    for (const char* name : UserDataController::AllWeaponNameList)
        if (auto info = GetItemInfoByName(name); info && info->mIsEnabled) out.push_back(*info);
    return out;
}

// The price of one more slot, chosen by the present number: going from 4 to 5 costs 2000, from 7
// to 8 costs 20000. At 8 there is nothing left to buy and the price is 0.
int GrowthManger::GetWeaponEquipLimitUpgradePrice() const {
    switch (GetCurWeaponEquipLimitedNum()) {
        case 4:
            return 2000;
        case 5:
            return 4000;
        case 6:
            return 8000;
        case 7:
            return 20000;
        default:
            return 0;
    }
}

// With more than 7 slots the upgrade is refused before any payment, as the price would then be 0.
// Otherwise the coins go first and the number rises only if that succeeded: at 5 slots, 4000 coins
// are taken and the number becomes 6.
bool GrowthManger::UpgradeWeaponEquipLimitedNum() {
    const int n = GetCurWeaponEquipLimitedNum();
    if (n > 7) return false;
    if (!SubCoins(GetWeaponEquipLimitUpgradePrice())) return false;
    SetCurWeaponEquipLimitedNum(n + 1);
    return true;
}

int GrowthManger::GetFightingStatisticsValue(int tag) const {
    return UserDataController::GetFightingStatisticsValue(tag);
}
void GrowthManger::SetFightingStatisticsValue(int tag, int newValue) {
    UserDataController::SetFightingStatisticsValue(tag, newValue);
}
int GrowthManger::GetCharacterLevel() const {
    return mExpCalcer.GetCharacterLevel();
}
int GrowthManger::GetCharacterCurLevelUpExpNeed(int curLevel) const {
    return mExpCalcer.GetCharacterCurLevelUpExpNeed(curLevel);
}
int GrowthManger::GetCharacterCurLevelExpExist(int curLevel) const {
    return mExpCalcer.GetCharacterCurLevelExpExist(curLevel);
}

// Handlers run after all the new levels are stored and receive the level that was left, one call
// per level: a climb from 3 to 5 raises 3, then 4, while the stored level is already 5. The
// experience prompt follows, with or without a level-up.
void GrowthManger::AddCharacterExp(int expAdd) {
    for (int left : mExpCalcer.AddCharacterExp(expAdd)) OnCharacterLevelUp.Raise(left);
    GenGrowthPromptEvent(int(GrowthPrometType::ExpAdd), expAdd, "");
}

int GrowthManger::GetLevelUpCoinsReward(int curLevel) const {
    return mRewardCalcer.GetLevelUpCoinsReward(curLevel);
}
RewardUnitInfo GrowthManger::GetRewardUnitInfo(int tag) const {
    return mRewardCalcer.GetRewardUnitInfo(tag);
}

// Pays one step per call, the one GetRewardUnitInfo offers, and then marks it as collected so that
// the next call moves on. With tag 3 at 250 and nothing collected, three calls pay 50, 100 and
// 200, and a fourth does nothing.
void GrowthManger::ReceiveReward(int tag) {
    const RewardUnitInfo info = GetRewardUnitInfo(tag);
    if (!info.canGotReward) return;
    AddCoinsWithSound(info.rewardCoins);
    // Uses rewardLv from the info read before paying, so the step marked is the step paid. Without
    // this mark the same reward would be offered again.
    UserDataController::VerifyFightingStatisticsRewardGot(tag, info.rewardLv);
}

int GrowthManger::GetOncePlayRating(const GameValueForRatingCalc& gameValue) const {
    return mRewardCalcer.GetOncePlayRating(gameValue);
}
int GrowthManger::GetOncePlayExpReward(int gameMode, int gameRating) const {
    return mRewardCalcer.GetOncePlayExpReward(gameMode, gameRating);
}
int GrowthManger::GetOncePlayCoinsReward(int gameMode, int gameRating) const {
    return mRewardCalcer.GetOncePlayCoinsReward(gameMode, gameRating);
}
int GrowthManger::GetSNSShareCoinsReward() const {
    return mRewardCalcer.GetSNSShareCoinsReward();
}
int GrowthManger::GetAppstoreRatingCoinsReward() const {
    return mRewardCalcer.GetAppstoreRatingCoinsReward();
}
int GrowthManger::GetSNSShareAfterLevelUpCoinsReward(int curLevel) const {
    return mRewardCalcer.GetSNSShareAfterLevelUpCoinsReward(curLevel);
}

// Keep the returned id, as unsubscribing goes by it. The event outlives any one manager, so a
// handler that refers to an object should be removed before that object goes.
int GrowthManger::SubscribeCharacterLevelUp(CharacterLevelUpEventHandler h) {
    return OnCharacterLevelUp.Subscribe(std::move(h));
}
void GrowthManger::UnsubscribeCharacterLevelUp(int id) {
    OnCharacterLevelUp.Unsubscribe(id);
}
int GrowthManger::SubscribeGrowthPrompt(GrowthPromptEventHandler h) {
    return OnGrowthPrompt.Subscribe(std::move(h));
}
void GrowthManger::UnsubscribeGrowthPrompt(int id) {
    OnGrowthPrompt.Unsubscribe(id);
}

// type is a GrowthPrometType value as an int. With no subscribers the prompt is dropped, not kept
// for later.
void GrowthManger::GenGrowthPromptEvent(int type, int num, const std::string& description) {
    if (OnGrowthPrompt.HasSubscribers()) OnGrowthPrompt.Raise(type, num, description);
}

// ---- the facade ----

TV_DEFINE_COMPONENT(GrowthManagerKit)

void GrowthManagerKit::Describe(tv::TypeBuilder<GrowthManagerKit>&) {}

void GrowthManagerKit::OnApplicationQuit() {
    UserDataController::SetIsShowApp();
}

// Every operation forwards to the live manager (or the detached stand-in).
#define GROWTH_FORWARD(Ret, Name, Params, Args) \
    Ret GrowthManagerKit::Name Params {         \
        return Live().Name Args;                \
    }
// Live() runs on every call, so a replaced manager is picked up without the callers knowing. The
// parameter and argument lists carry their own parentheses to pass as single macro arguments; a
// return type with a comma in it, such as a map, would be split and can't be used here.
GROWTH_FORWARD(int, GetCoins, (), ())
GROWTH_FORWARD(void, AddCoins, (int n), (n))
GROWTH_FORWARD(bool, SubCoins, (int n), (n))
GROWTH_FORWARD(int, GetCurTheme, (), ())
GROWTH_FORWARD(void, SetCurTheme, (int t), (t))
GROWTH_FORWARD(int, GetCurSprintPotionNum, (), ())
GROWTH_FORWARD(void, AddCurSprintPotionNum, (int n), (n))
GROWTH_FORWARD(bool, UseOneSprintPotion, (), ())
GROWTH_FORWARD(std::string, GetMyNickName, (), ())
GROWTH_FORWARD(std::string, GetMyRoomName, (), ())
GROWTH_FORWARD(void, SetMyNickName, (const std::string& s), (s))
GROWTH_FORWARD(void, SetMyRoomName, (const std::string& s), (s))
GROWTH_FORWARD(std::vector<std::string>, GetAllSkinNameList, (), ())
GROWTH_FORWARD(std::optional<GSkinItemInfo>, GetSkinItemInfoByName, (const std::string& s), (s))
GROWTH_FORWARD(bool, EnableSkinByName, (const std::string& s), (s))
GROWTH_FORWARD(std::optional<GSkinItemInfo>, GetCurSettedSkinInfo, (), ())
GROWTH_FORWARD(bool, SetCurSettedSkin, (const std::string& s), (s))
GROWTH_FORWARD(std::vector<std::string>, GetUserAllEnabledSkinName, (), ())
GROWTH_FORWARD(std::vector<GSkinItemInfo>, GetUserAllEnabledSkinItemInfo, (), ())
GROWTH_FORWARD(std::vector<std::string>, GetAllWeaponNameList, (), ())
GROWTH_FORWARD(std::optional<GItemInfo>, GetItemInfoByName, (const std::string& s), (s))
GROWTH_FORWARD(std::optional<GItemInfo>, GetUpgradeItemInfoByName, (const std::string& s), (s))
GROWTH_FORWARD(bool, UpgradeWeaponByName, (const std::string& s), (s))
GROWTH_FORWARD(bool, EnableWeaponByName, (const std::string& s), (s))
GROWTH_FORWARD(std::vector<std::string>, GetCurEquippedWeaponNameList, (), ())
GROWTH_FORWARD(int, GetCurWeaponEquipLimitedNum, (), ())
GROWTH_FORWARD(void, SetCurWeaponEquipLimitedNum, (int n), (n))
GROWTH_FORWARD(void, ProcessOneWeaponEquipTap, (const std::string& s), (s))
GROWTH_FORWARD(int, GetCurWeaponEquipLimitedUnlockLevel, (), ())
GROWTH_FORWARD(std::vector<GItemInfo>, GetCurEquippedWeaponItemInfoList, (), ())
GROWTH_FORWARD(std::vector<GItemInfo>, GetUserAllEnabledWeaponItemInfo, (), ())
GROWTH_FORWARD(int, GetMaxWeaponEquipNum, (), ())
GROWTH_FORWARD(int, GetWeaponEquipLimitUpgradePrice, (), ())
GROWTH_FORWARD(bool, UpgradeWeaponEquipLimitedNum, (), ())
GROWTH_FORWARD(int, GetFightingStatisticsValue, (int t), (t))
GROWTH_FORWARD(void, SetFightingStatisticsValue, (int t, int v), (t, v))
GROWTH_FORWARD(int, GetCharacterLevel, (), ())
GROWTH_FORWARD(int, GetCharacterCurLevelUpExpNeed, (int l), (l))
GROWTH_FORWARD(int, GetCharacterCurLevelExpExist, (int l), (l))
GROWTH_FORWARD(void, AddCharacterExp, (int n), (n))
GROWTH_FORWARD(int, GetLevelUpCoinsReward, (int l), (l))
GROWTH_FORWARD(RewardUnitInfo, GetRewardUnitInfo, (int t), (t))
GROWTH_FORWARD(void, ReceiveReward, (int t), (t))
GROWTH_FORWARD(int, GetOncePlayRating, (const GameValueForRatingCalc& g), (g))
GROWTH_FORWARD(int, GetOncePlayExpReward, (int m, int r), (m, r))
GROWTH_FORWARD(int, GetOncePlayCoinsReward, (int m, int r), (m, r))
GROWTH_FORWARD(int, GetSNSShareCoinsReward, (), ())
GROWTH_FORWARD(int, GetAppstoreRatingCoinsReward, (), ())
#undef GROWTH_FORWARD
