/*
 * Reads and writes the player's profile as named values in the stored settings, and builds weapon
 * and skin descriptions from them. Weapon names pass through a key table, equipped weapons sit in
 * numbered slots, and a missing value is replaced by a default at the point of reading. Reads
 * often clamp what they find, because a stored number may be out of range. Some getters also
 * write: listing the equipped weapons closes gaps, asking for the slot count can raise it, and
 * describing a weapon can unlock it. UserDataKit is a second entry to the same keys, so both
 * classes see the same values.
 */
#include "profile/UserData.h"

#include <algorithm>
#include <limits>

#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "profile/ItemCatalogue.h"

namespace {

// Every read and write in this code goes through here, so the backing store can be changed in one
// place.
tv::Prefs& Store() {
    return tv::StoredSettings();
}

// Narrows a 64-bit sum by pinning it to the int range: 2147483647 + 1 stays 2147483647 instead of
// wrapping to a negative count.
int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The default must equal the one used by the matching getter. With no potion count stored, for
// example, the getter reports 3, so adding 2 has to store 5, not 2.
void AddInt(const std::string& key, int defaultValue, int64_t amount) {
    Store().SetInt(key, Saturate(int64_t{Store().GetInt(key, defaultValue)} + amount));
}

// GetSkinItemInfo relies on this check before it parses the number out of the name and indexes its
// price table.
bool IsSkinName(const std::string& name) {
    const auto& l = UserDataController::AllSkinNameList;
    return std::find(l.begin(), l.end(), name) != l.end();
}

// The first two skins are owned from the start. First-load setup and the skin description both ask
// here, so a skin without a stored value gets the same answer as one that was initialised.
int SkinDefault(const std::string& name) {
    return (name == "Skin_1" || name == "Skin_2") ? 1 : 0;
}

// Links a weapon's name to its stored key and level range. A default of 0 means not owned yet; a
// maximum of 1 means there is nothing to upgrade after obtaining it.
struct WeaponKey {
    const char* name;
    const char* key;
    int defaultLevel;
    int maxLevel;
};

const WeaponKey* FindWeaponKey(const std::string& name) {
    // Names and keys differ for three guns: DesertEagle is stored as Deagle, AK47 as AK and M87T
    // as Rifle. Changing a key would make existing players' levels unreadable, and WeaponTypeKey
    // must use the same strings.
    static const WeaponKey kKeys[] = {{"DesertEagle", "Deagle", 1, 3},
                                      {"M4", "M4", 1, 3},
                                      {"AK47", "AK", 1, 3},
                                      {"M87T", "Rifle", 1, 3},
                                      {"BallisticKnife", "BallisticKnife", 1, 1},
                                      {"AWP", "AWP", 1, 1},
                                      {"M67", "M67", 1, 1},
                                      {"RPG", "RPG", 1, 1},
                                      {"GLOCK21", "GLOCK21", 0, 1},
                                      {"G36K", "G36K", 0, 1},
                                      {"UZI", "UZI", 0, 1},
                                      {"MP5KA5", "MP5KA5", 0, 1},
                                      {"M249", "M249", 0, 1},
                                      {"MilkBomb", "MilkBomb", 0, 1}};
    for (const auto& k : kKeys)
        if (name == k.name) return &k;
    // Null marks an unknown name. Otherwise the pointer refers to the static table and stays
    // valid.
    return nullptr;
}

std::string SlotKey(int n) {
    return "CurWeaponEquiped_" + std::to_string(n);
}

// The stored slot count bounds loops over slot keys; a stray stored value must not.
int UsableSlotCount() {
    // The call inside may itself raise the stored count by one. A stored 1000 gives 8 here and a
    // stored -2 gives 0.
    return std::clamp(UserDataController::GetCurWeaponEquipLimitedNum(), 0,
                      UserDataController::kMaxStoredSlots);
}

// Tag 1 at level 2 gives "WorldwideMultiplayerKill_Got_Lv_2". Callers check the tag range first,
// since an unknown tag has an empty prefix.
std::string RewardFlagKey(int tag, int gotLv) {
    return UserDataController::FightingStatisticsKey(tag) + "_Got_Lv_" + std::to_string(gotLv);
}

// UTF-8 bytes after the first one of a character have the bit pattern 10xxxxxx; the mask keeps the
// top two bits to test for it.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

namespace profile_text {

// Counts the bytes that start a character. The first byte counts even if it is a continuation
// byte, so non-empty text never has length 0, and FirstChars treats it the same way.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) n += !IsContinuation(static_cast<unsigned char>(s[i])) || i == 0;
    return n;
}

std::string FirstChars(const std::string& s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        // The cut is made where character n + 1 begins, so the whole of character n is kept. For
        // "aéb" and n = 2, the bytes of é are at 1 and 2, the cut falls at 3 and the result is
        // "aé".
        if (chars == n) return s.substr(0, i);
        ++chars;
    }
    return s;
}

}  // namespace profile_text

namespace coin_bounds {
// Both operands are 64-bit, so sums of int amounts cannot overflow before the clamp. 99999990 + 50
// gives 99999999, and 100 - 150 gives 0.
int ClampedSum(int64_t balance, int64_t amount) {
    return static_cast<int>(std::clamp(balance + amount, kMin, kMax));
}
}  // namespace coin_bounds

const std::array<const char*, 14> UserDataController::AllWeaponNameList = {
    "BallisticKnife", "DesertEagle", "AK47", "M4",   "M87T", "AWP",     "RPG", "M67",
    "GLOCK21",        "MP5KA5",      "UZI",  "G36K", "M249", "MilkBomb"};
// Order matters: entry n - 1 must be Skin_n, because GetUserAllEnabledSkinName derives the item id
// from the position.
const std::array<const char*, 28> UserDataController::AllSkinNameList = {
    "Skin_1",  "Skin_2",  "Skin_3",  "Skin_4",  "Skin_5",  "Skin_6",  "Skin_7",
    "Skin_8",  "Skin_9",  "Skin_10", "Skin_11", "Skin_12", "Skin_13", "Skin_14",
    "Skin_15", "Skin_16", "Skin_17", "Skin_18", "Skin_19", "Skin_20", "Skin_21",
    "Skin_22", "Skin_23", "Skin_24", "Skin_25", "Skin_26", "Skin_27", "Skin_28"};

int UserDataController::GetCoins() {
    return Store().GetInt("GameCoins", 0);
}
// Stores the value as given; the range limit is applied by the callers that add or subtract.
void UserDataController::SetCoins(int coins) {
    Store().SetInt("GameCoins", coins);
}
void UserDataController::AddCoins(int coinsAdd) {
    // Spending goes through SubCoins, which checks the balance; a negative gift would bypass it.
    if (coinsAdd < 0) {
        tv::LogWarning("profile: AddCoins(" + std::to_string(coinsAdd) + ") refused: spend with SubCoins");
        return;
    }
    SetCoins(coin_bounds::ClampedSum(GetCoins(), coinsAdd));
}
// Subtracting more than the balance leaves 0 and reports nothing. UserDataKit::SubCoins is the
// variant that refuses and tells the caller. The amount is widened before negation because the
// lowest int has no positive counterpart.
void UserDataController::SubCoins(int coinsSub) {
    SetCoins(coin_bounds::ClampedSum(GetCoins(), -int64_t{coinsSub}));
}

int UserDataController::GetCharacterExp() {
    return Store().GetInt("CharacterExp", 0);
}
void UserDataController::SetCharacterExp(int exp) {
    Store().SetInt("CharacterExp", exp);
}
void UserDataController::AddCharacterExp(int expAdd) {
    AddInt("CharacterExp", 0, expAdd);
}
// A new player starts at level 1. Statistic tag 11 uses this same key, so its reads and additions
// need the same default.
int UserDataController::GetCharacterLevel() {
    return Store().GetInt("CharacterLevel", 1);
}
void UserDataController::SetCharacterLevel(int level) {
    Store().SetInt("CharacterLevel", level);
}

// Returns false for an unknown weapon and writes nothing. The sum is not limited to the weapon's
// maximum here; GetWeaponStoredLevel does that on reading, so an M4 at 3 raised by 1 stores 4 and
// still reads as 3.
bool UserDataController::UpgradeWeapon(const std::string& name, int upNum) {
    const WeaponKey* k = FindWeaponKey(name);
    if (!k) return false;
    // From the level as read, so a stray stored value cannot hand out steps for nothing.
    Store().SetInt(k->key, Saturate(int64_t{GetWeaponStoredLevel(name)} + upNum));
    return true;
}

int UserDataController::GetWeaponStoredLevel(const std::string& name) {
    const WeaponKey* k = FindWeaponKey(name);
    if (!k) return -1;
    // The four guns with upgrade steps are owned from the start: level 1 at least.
    const int lowest = k->maxLevel > 1 ? 1 : 0;
    // For M4 (maximum 3) a stored 0 reads as 1 and a stored 7 as 3. For UZI (maximum 1) a stored 0
    // stays 0, meaning not owned.
    return std::clamp(Store().GetInt(k->key, k->defaultLevel), lowest, k->maxLevel);
}

int UserDataController::GetWeaponMaxLevel(const std::string& name) {
    const WeaponKey* k = FindWeaponKey(name);
    return k ? k->maxLevel : 1;
}

// The skin's name is itself the stored key, and any non-zero value counts as owned.
bool UserDataController::EnableSkin(const std::string& name) {
    Store().SetInt(name, 1);
    return true;
}

std::string UserDataController::GetCurSettedSkinName() {
    return Store().GetString("CurSettedSkinName", "Skin_1");
}
void UserDataController::SetCurSettedSkin(const std::string& name) {
    Store().SetString("CurSettedSkinName", name);
}

std::vector<std::string> UserDataController::GetUserAllEnabledSkinName() {
    std::vector<std::string> owned;
    for (int n = 1; n <= int(AllSkinNameList.size()); ++n) {
        std::string name = AllSkinNameList[n - 1];
        // The id's 7, 1 are the category and sub-category of skins, and n is both the list
        // position and the skin's number.
        if (GetSkinItemInfo(name, GItemId(7, 1, n)).mIsEnabled) owned.push_back(name);
    }
    return owned;
}

// Returns the equipped weapons in slot order and rewrites the slots without gaps. With four slots
// holding A, empty, C, empty, the result is A, C and the slots become A, C, empty, empty.
// ProcessOneWeaponEquipTap depends on this compaction.
std::vector<std::string> UserDataController::GetCurEquippedWeaponNameList() {
    const int limit = UsableSlotCount();
    std::vector<std::string> kept;
    if (limit <= 0) return kept;
    for (int n = 1; n <= limit; ++n) {
        std::string w = Store().GetString(SlotKey(n), "");
        if (!w.empty()) kept.push_back(w);
    }
    // Slots after the last kept name must be cleared too, or a weapon that moved down would also
    // remain in its old slot.
    for (int n = 1; n <= limit; ++n) Store().SetString(SlotKey(n), n <= int(kept.size()) ? kept[n - 1] : "");
    return kept;
}

// Despite being a getter, it can grow the stored slot count, by at most one per call. At level 70
// with 4 slots, three successive calls give 5, 6 and 7.
int UserDataController::GetCurWeaponEquipLimitedNum() {
    const int n = Store().GetInt("CurWeaponEquipLimitedNum", 4);
    // Entry n - 4 is the level needed to go from n slots to n + 1.
    // GetCurWeaponEquipLimitedUnlockLevel repeats these thresholds, so change both together.
    static const int kLevelForNext[] = {15, 40, 70, 100};  // slot count 4..7
    if (n >= 4 && n <= 7 && GetCharacterLevel() >= kLevelForNext[n - 4])
        Store().SetInt("CurWeaponEquipLimitedNum", n + 1);
    return Store().GetInt("CurWeaponEquipLimitedNum", 4);
}

void UserDataController::SetCurWeaponEquipLimitedNum(int num) {
    Store().SetInt("CurWeaponEquipLimitedNum", num);
}

// Gives the level that opens the next slot, reading the count directly so that asking does not
// grow it. With all 8 slots open it still answers 100.
int UserDataController::GetCurWeaponEquipLimitedUnlockLevel() {
    switch (Store().GetInt("CurWeaponEquipLimitedNum", 4)) {
        case 4:
            return 15;
        case 5:
            return 40;
        case 6:
            return 70;
        case 7:
            return 100;
        default:
            return 100;
    }
}

// Toggles a weapon: an equipped one is taken out, another goes into the next free slot, and when
// the slots are full the one in slot 1 makes room.
void UserDataController::ProcessOneWeaponEquipTap(const std::string& tapedWeaponName) {
    // Must come before any slot is addressed: it closes the gaps, so list index i corresponds to
    // slot i + 1.
    const std::vector<std::string> list = GetCurEquippedWeaponNameList();
    const int limit = UsableSlotCount();
    const int length = int(list.size());
    auto at = std::find(list.begin(), list.end(), tapedWeaponName);
    if (at != list.end()) {
        // This may leave a gap in the middle, which the next call to GetCurEquippedWeaponNameList
        // closes.
        Store().SetString(SlotKey(int(at - list.begin()) + 1), "");
        return;
    }
    if (length == limit) {
        if (length == 0) return;  // no slot at all: nothing to put the weapon in
        // Moves each weapon down one slot, lowest first so that no name is overwritten before it
        // is copied. A, B, C, D with E tapped becomes B, C, D, E.
        for (int k = 1; k <= length - 1; ++k)
            Store().SetString(SlotKey(k), Store().GetString(SlotKey(k + 1), ""));
        Store().SetString(SlotKey(length), tapedWeaponName);
        return;
    }
    Store().SetString(SlotKey(length + 1), tapedWeaponName);
}

std::string UserDataController::FightingStatisticsKey(int tag) {
    // Entry t - 1 belongs to tag t, so the order must follow FightingStatisticsTag. These strings
    // are also the prefixes of the reward flags.
    static const char* const kKeys[] = {"WorldwideMultiplayerKill",
                                        "LocalMultiplayerKill",
                                        "TotalHeadshotKill",
                                        "TotalTwoKill",
                                        "TotalFourKill",
                                        "TotalSixKill",
                                        "TotalEightKill",
                                        "TotalGoldLikeKill",
                                        "MaxDeadOneRound",
                                        "TotalStrongholdModeVictory",
                                        "CharacterLevel"};
    return (tag >= 1 && tag <= 11) ? kKeys[tag - 1] : "";
}

int UserDataController::GetFightingStatisticsValue(int tag) {
    if (tag < 1 || tag > 11) return 0;
    // Tag 11 is the character level, which starts at 1; the other tags are counters starting at 0.
    return Store().GetInt(FightingStatisticsKey(tag), tag == 11 ? 1 : 0);
}

void UserDataController::SetFightingStatisticsValue(int tag, int newValue) {
    if (tag < 1 || tag > 11) return;
    Store().SetInt(FightingStatisticsKey(tag), newValue);
}

void UserDataController::AddFightingStatisticsValue(int tag, int addValue) {
    if (tag < 1 || tag > 11) return;
    AddInt(FightingStatisticsKey(tag), tag == 11 ? 1 : 0, addValue);
}

// Flags are kept per statistic and reward level, so claiming level 1 of a statistic leaves its
// level 2 unclaimed. An invalid tag reads as not claimed.
bool UserDataController::HasEverGotFightingStatisticsReward(int tag, int gotLv) {
    if (tag < 1 || tag > 11) return false;
    return Store().GetInt(RewardFlagKey(tag, gotLv), 0) != 0;
}

void UserDataController::VerifyFightingStatisticsRewardGot(int tag, int gotLv) {
    if (tag < 1 || tag > 11) return;
    Store().SetInt(RewardFlagKey(tag, gotLv), 1);
}

int UserDataController::GetCurTheme() {
    return Store().GetInt("PlayerThemeType", 0);
}
void UserDataController::SetCurTheme(int themeType) {
    Store().SetInt("PlayerThemeType", themeType);
}
// New players start with 3 potions; the add and subtract methods below repeat that default so the
// first change counts from 3.
int UserDataController::GetCurSprintPotionNum() {
    return Store().GetInt("CurSprintPotionNum", 3);
}
void UserDataController::AddCurSprintPotionNum(int addNum) {
    AddInt("CurSprintPotionNum", 3, addNum);
}
void UserDataController::SubCurSprintPotionNum(int subNum) {
    AddInt("CurSprintPotionNum", 3, -int64_t{subNum});
}

std::string UserDataController::GetMyNickName() {
    return Store().GetString("LocalMultiplayerNickName", "New Player");
}

// Cuts to 16 characters first and removes underscores afterwards, so the stored name can be
// shorter than 16, or empty if it held nothing else. Removing the byte '_' cannot damage a
// multi-byte character, since ASCII bytes do not occur inside one.
void UserDataController::SetMyNickName(const std::string& name) {
    std::string cut = profile_text::FirstChars(name, 16);
    cut.erase(std::remove(cut.begin(), cut.end(), '_'), cut.end());
    Store().SetString("LocalMultiplayerNickName", cut);
}

std::string UserDataController::GetMyRoomName() {
    return Store().GetString("MultiplayerRoomName", "");
}
void UserDataController::SetMyRoomName(const std::string& name) {
    Store().SetString("MultiplayerRoomName", profile_text::FirstChars(name, 27));
}

int UserDataController::GetRoundTimeSetting() {
    return Store().GetInt("RoundTimeSetting", 15);
}
void UserDataController::SetRoundTimeSetting(int minute) {
    Store().SetInt("RoundTimeSetting", minute);
}
int UserDataController::GetVictoryRoundNum() {
    return Store().GetInt("VictoryNumber", 0);
}
void UserDataController::SetVictoryRoundNum(int num) {
    Store().SetInt("VictoryNumber", num);
}
void UserDataController::AddOneVictoryRoundNum() {
    AddInt("VictoryNumber", 0, 1);
}

// This string becomes part of other keys, such as "LoginCount_v1.3.9". Login counts, rating and
// recommendation flags therefore start afresh whenever the version string changes.
std::string UserDataController::GetStrVersion() {
    return Store().GetString("CurrentVersion", Zarn_CUR_VERSION);
}
void UserDataController::AddLoginCount() {
    AddInt("LoginCount_" + GetStrVersion(), 0, 1);
}
int UserDataController::GetLoginCount() {
    return Store().GetInt("LoginCount_" + GetStrVersion(), 0);
}
void UserDataController::StatisticsChkPerLogin() {
    AddLoginCount();
}
bool UserDataController::HasRatedInAppstore() {
    return Store().GetInt("HasRatedOurGame_" + GetStrVersion(), 0) == 1;
}
void UserDataController::VerifyAppstoreRating() {
    Store().SetInt("HasRatedOurGame_" + GetStrVersion(), 1);
}
bool UserDataController::HasDownloadRecommend() {
    return Store().GetInt("HasDownloadRecommendDrelm_" + GetStrVersion(), 0) == 1;
}
void UserDataController::VerifyDownloadRecommend() {
    Store().SetInt("HasDownloadRecommendDrelm_" + GetStrVersion(), 1);
}
// True until SetIsFirstUseApp is called. The key carries no version, so the answer survives a
// version change.
bool UserDataController::IsFirstUseApp() {
    return Store().GetInt("IsFirstUseApp_", 0) == 0;
}
void UserDataController::SetIsFirstUseApp() {
    Store().SetInt("IsFirstUseApp_", 1);
}
void UserDataController::SetIsShowApp() {
    Store().SetInt("IsShowApp_", 1);
}
void UserDataController::SetIsCloseApp() {
    Store().SetInt("IsShowApp_", 0);
}
bool UserDataController::IsShowApp() {
    return Store().GetInt("IsShowApp_", 0) == 1;
}
// Stored inverted: only versions that write the key mark new players.
void UserDataController::SetOldUser(bool arg) {
    Store().SetInt("OldUser_1_4_0", arg ? 0 : 1);
}
// A player without the key reads as an old user; SetOldUser(false) stores 1 and makes this false.
bool UserDataController::GetOldUser() {
    return Store().GetInt("OldUser_1_4_0", 0) == 0;
}
void UserDataController::SetAdMob(int arg) {
    Store().SetInt("AdMob", arg);
}
// Off for old users whatever is stored. For the others it is on unless a value other than 1 was
// saved.
bool UserDataController::GetAdMob() {
    return !GetOldUser() && Store().GetInt("AdMob", 1) == 1;
}
std::string UserDataController::GetGDPRVersion() {
    return Store().GetString("GDPRVersion", "v0.0.0");
}
void UserDataController::SetGDPRVersion(const std::string& versionArg) {
    Store().SetString("GDPRVersion", versionArg);
}
bool UserDataController::GetGDPRToggleStatus() {
    return Store().GetInt("GDPRToggleStatus", 0) == 1;
}
void UserDataController::SetGDPRToggleStatus(int gDPRToggleStatusArg) {
    Store().SetInt("GDPRToggleStatus", gDPRToggleStatusArg);
}
int UserDataController::GetGameQuality() {
    return Store().GetInt("GameQualityLevel", 3);
}
void UserDataController::SetGameQuality(int qualityLevel) {
    Store().SetInt("GameQualityLevel", qualityLevel);
}

// Lowers the quality to 1 once per store. Later calls return early, so a level the player chooses
// afterwards is kept; before the first call GetGameQuality reports 3.
void UserDataController::InitGameQuality() {
    if (Store().GetInt("GameQualityLevelFirstSet", 0) != 0) return;
    Store().SetInt("GameQualityLevel", 1);
    Store().SetInt("GameQualityLevelFirstSet", 1);
}

// Resets every skin to its default the first time, so it must run before any skin is granted, or
// that skin would be lost. The flag is written last: a run interrupted halfway is repeated in
// full.
void UserDataController::FirstLoadSetting() {
    if (Store().GetInt("FirstLoadGameSetting_V_1_2", 0) != 0) return;
    for (const char* skin : AllSkinNameList) Store().SetInt(skin, SkinDefault(skin));
    Store().SetInt("FirstLoadGameSetting_V_1_2", 1);
}

namespace {
// Toggles between 1 and 2. A stray value such as 7 goes to 1, so a single switch brings it back
// into range.
int SwitchedChannel(int current) {
    return current == 1 ? 2 : 1;
}
}  // namespace

int UserDataController::GetChatMessageSendType() {
    return Store().GetInt("ChatMessageSendType", 1);
}
void UserDataController::SwitchChatMessageSendType() {
    Store().SetInt("ChatMessageSendType", SwitchedChannel(GetChatMessageSendType()));
}
int UserDataController::GetChatMessageReceiveType() {
    return Store().GetInt("ChatMessageReceiveType", 1);
}
void UserDataController::SwitchChatMessageReceiveType() {
    Store().SetInt("ChatMessageReceiveType", SwitchedChannel(GetChatMessageReceiveType()));
}
// A stored 0 means closed and 1 means open, the reverse of what the key's wording suggests. With
// nothing stored, messages are open.
bool UserDataController::IsSystemMessageInChatClosed() {
    return Store().GetInt("IsCloseSystemMessageInChat", 1) == 0;
}
void UserDataController::SwitchSystemMessageInChat() {
    Store().SetInt("IsCloseSystemMessageInChat",
                   Store().GetInt("IsCloseSystemMessageInChat", 1) == 1 ? 0 : 1);
}

std::string UserDataController::GetRandomTips() {
    // The array size and the upper bound of the draw below must change together; the draw runs
    // from 1 to 16 and is shifted to index 0 to 15.
    static const char* const kTips[16] = {
        // One literal per line: a long tip split by the formatter would read as a concatenation.
        // clang-format off
        "If you get message \"Room Name Already Exist\"\nIt means you should change the room name you want to create.",
        "Share your score by Facebook & Twitter.\nInvite your friends to fighting together!",
        "Tap nick name input frame to change your nick name.",
        "Set rotation sensitivity in pause panel.",
        "Select region nearby to keep low network latency.",
        "Tap room rect to join room.",
        "Set round time & max players in room create scene!",
        "Hey Robbers,find way to escape!",
        "Place ladder props to the right positions!",
        "Pick up weapons to fighting!",
        "Glass box hide a secret?",
        "Set skins & theme in store.",
        "Tap potion button to recover sprint energy!",
        "Enjoy yourself please!",
        "Coopration & Drive Ship.",
        "TNT is a key item to escape!"};
    // clang-format on
    return kTips[tv::GameRandom().RangeInclusive(1, 16) - 1];
}

// Describes a weapon at its stored level, or one level higher when isSearchForUpgrade is set: a
// Desert Eagle at level 1 is then described as the level 2 "S-Desert Eagle". An unknown name
// returns early with just its name, equipped state and default auto-unlock level filled in.
GItemInfo UserDataController::GetItemInfo(const std::string& name, const GItemId& id,
                                          bool isSearchForUpgrade) {
    GItemInfo info;
    info.mAutoUnlockLevel = 1;
    const auto equipped = GetCurEquippedWeaponNameList();
    info.mIsEquipped = std::find(equipped.begin(), equipped.end(), name) != equipped.end();
    info.mName = name;
    const WeaponKey* key = FindWeaponKey(name);
    if (!key) return info;

    // These two weapons are granted free at character level 20 and 30. This has to happen before
    // the level is read below, so the returned record already shows the weapon as owned.
    if (name == "MilkBomb" || name == "M249") {
        info.mCanBeAutoUnlocked = true;
        info.mAutoUnlockLevel = name == "MilkBomb" ? 20 : 30;
        // The same clamped read as the description below, so "not owned" is what gets unlocked.
        if (GetCharacterLevel() >= info.mAutoUnlockLevel && GetWeaponStoredLevel(name) == 0)
            Store().SetInt(key->key, 1);
    }
    const int L = GetWeaponStoredLevel(name) + (isSearchForUpgrade ? 1 : 0);
    info.mCurWeaponLevel = L;
    info.mMaxWeaponLevel = key->maxLevel;
    info.mCanUpgrade = L < info.mMaxWeaponLevel;
    // Below the maximum, level 0 means not owned. At the maximum the weapon is necessarily owned,
    // or is being previewed as if it were.
    info.mIsEnabled = info.mCanUpgrade ? L != 0 : true;
    info.mId = id;
    info.mPurchasedType = int(GItemPurchaseType::CoinsPurchase);
    info.mUnlockCLevel = 1;
    // A weapon with a single level has no level badge, so GLOCK21 at level 1 gets
    // "WeaponLevel_null". M4 at level 1 can still be upgraded and gets "WeaponLevel_1".
    info.mWeaponLevelSpriteName =
        (!info.mCanUpgrade && L == 1) ? "WeaponLevel_null" : "WeaponLevel_" + std::to_string(L);

    struct Row {
        const char* name;
        int level;  // -1: levels 0 and 1 (weapons bought once)
        const char* display;
        int price;  // for the one-step weapons: the price at level 0 (0 at level 1)
        int power, clip, fireRate;
        const char* logo;
    };
    static const Row kRows[] = {{"DesertEagle", 1, "Desert Eagle", 500, 2, 1, 4, "_1"},
                                {"DesertEagle", 2, "S-Desert Eagle", 3000, 3, 1, 4, "_2"},
                                {"DesertEagle", 3, "G-Desert Eagle", 0, 4, 2, 4, "_3"},
                                {"M4", 1, "M4", 1500, 2, 5, 8, "_1"},
                                {"M4", 2, "S-M4", 12000, 2, 6, 8, "_2"},
                                {"M4", 3, "G-M4", 0, 3, 7, 8, "_3"},
                                {"AK47", 1, "AK47", 2000, 2, 4, 8, "_1"},
                                {"AK47", 2, "S-AK47", 15000, 3, 5, 8, "_2"},
                                {"AK47", 3, "G-AK47", 0, 4, 6, 8, "_3"},
                                {"M87T", 1, "M87T", 1000, 5, 1, 3, "_1"},
                                {"M87T", 2, "S-M87T", 5000, 6, 1, 3, "_2"},
                                {"M87T", 3, "G-M87T", 0, 7, 2, 3, "_3"},
                                {"BallisticKnife", 1, "Ballistic Knife", 0, 2, 10, 6, "_1"},
                                {"AWP", 1, "AWP", 0, 10, 1, 2, "_1"},
                                {"M67", 1, "M67", 0, 9, 1, 1, "_1"},
                                {"RPG", 1, "RPG", 0, 9, 1, 1, "_1"},
                                {"GLOCK21", -1, "GLOCK 21", 1500, 2, 2, 6, "_1"},
                                {"G36K", -1, "G36K", 5000, 3, 5, 9, "_1"},
                                {"UZI", -1, "UZI", 3000, 1, 5, 10, "_1"},
                                {"MP5KA5", -1, "MP5K A5", 3000, 2, 4, 9, "_1"},
                                {"M249", -1, "M249", 5000, 5, 10, 7, "_1"},
                                {"MilkBomb", -1, "MilkBomb", 1500, 9, 1, 1, "_1"}};
    for (const auto& r : kRows) {
        if (name != r.name) continue;
        // If no row fits, price stays 0 and the texts stay empty. That happens when a preview goes
        // past the maximum, such as M4 at 3 giving L = 4.
        const bool match = r.level < 0 ? (L == 0 || L == 1) : L == r.level;
        if (!match) continue;
        // One row serves both states of a weapon bought once: GLOCK21 costs 1500 at level 0 and 0
        // once owned.
        info.mPrice = (r.level < 0 && L == 1) ? 0 : r.price;
        info.mNameDisplay = r.display;
        info.mPowerSpriteName = "Rating_" + std::to_string(r.power);
        info.mClipSpriteName = "Rating_" + std::to_string(r.clip);
        info.mFireRateSpriteName = "Rating_" + std::to_string(r.fireRate);
        // The id and the row's suffix form the name: id 1, 2, 1 with suffix "_1" gives
        // "GItemLogo_1_2_1_1".
        info.mLogoSpriteName = "GItemLogo_" + std::to_string(id.mId_1) + "_" + std::to_string(id.mId_2) +
                               "_" + std::to_string(id.mId_3) + r.logo;
        break;
    }
    return info;
}

// A name that is not in the skin list returns a record holding just the name, with the skin not
// enabled.
GSkinItemInfo UserDataController::GetSkinItemInfo(const std::string& name, const GItemId& id) {
    GSkinItemInfo info;
    info.mName = name;
    if (!IsSkinName(name)) return info;
    static const int kPrices[28] = {0,    0,   2000, 500,  3000, 4000, 2500, 2000, 2500, 1000,
                                    1000, 500, 4000, 1500, 3000, 1500, 1000, 1500, 1500, 1000,
                                    800,  500, 1000, 800,  1500, 800,  1000, 1000};
    // Skips the five characters of "Skin_", so "Skin_12" gives 12 and the price kPrices[11], which
    // is 500. The name check above guarantees digits here and an index within the table.
    const int n = std::stoi(name.substr(5));
    info.mId = id;
    info.mPrice = kPrices[n - 1];
    info.mIsEnabled = Store().GetInt(name, SkinDefault(name)) != 0;
    info.mPurchasedType = int(GItemPurchaseType::CoinsPurchase);
    info.mUnlockCLevel = 1;
    info.mNameDisplay = "Skin " + std::to_string(n);
    info.mLogoSpriteName = name;
    info.mHeadMaterialName = name + "_1";
    info.mBodyMaterialName = name + "_2";
    // Hands share the body's material name, hence the same suffix.
    info.mHandMaterialName = name + "_2";
    return info;
}

int UserDataKit::GetCoins() {
    return UserDataController::GetCoins();
}
void UserDataKit::SetCoins(int coins) {
    UserDataController::SetCoins(coins);
}
void UserDataKit::AddCoins(int coins) {
    UserDataController::AddCoins(coins);
}

// Refuses an amount above the balance and leaves the coins unchanged: with 100 coins, spending 150
// returns false and spending 100 returns true and leaves 0.
bool UserDataKit::SubCoins(int coins) {
    const int balance = GetCoins();
    if (balance < coins) return false;
    SetCoins(coin_bounds::ClampedSum(balance, -int64_t{coins}));
    return true;
}

namespace {
// Yields the same stored keys as FindWeaponKey, so levels set through either class are visible to
// both. Nil has no key and gives null, which both callers check.
const char* WeaponTypeKey(UserDataKit::Weapon_Type type) {
    switch (type) {
        case UserDataKit::Weapon_Type::Deagle:
            return "Deagle";
        case UserDataKit::Weapon_Type::AK:
            return "AK";
        case UserDataKit::Weapon_Type::M4:
            return "M4";
        case UserDataKit::Weapon_Type::Rifle:
            return "Rifle";
        default:
            return nullptr;
    }
}
}  // namespace

// Clamped to 1..3, the same range GetWeaponStoredLevel applies to these four guns. A type without
// a key reports 1.
int UserDataKit::GetWeaponLevel(Weapon_Type type) {
    const char* key = WeaponTypeKey(type);
    return key ? std::clamp(Store().GetInt(key, 1), 1, 3) : 1;
}

// Writes the level as given, leaving the range to be enforced on reading; a type without a key
// writes nothing.
void UserDataKit::SetWeaponLevel(Weapon_Type type, int iTemp) {
    if (const char* key = WeaponTypeKey(type)) Store().SetInt(key, iTemp);
}

std::string UserDataKit::GetMyNickName() {
    return UserDataController::GetMyNickName();
}
// The record's fields are split at "_", so every path cleans names the same way.
void UserDataKit::SetMyNickName(const std::string& name) {
    UserDataController::SetMyNickName(name);
}
std::string UserDataKit::GetMyRoomName() {
    return UserDataController::GetMyRoomName();
}
void UserDataKit::SetMyRoomName(const std::string& name) {
    UserDataController::SetMyRoomName(name);
}

// Puts a colour tag before the text and "[-]" after it, so "Hi" in Red becomes "[FF3366]Hi[-]".
std::string UtilityClass::StringWithColor(const std::string& str, ColorType type) {
    switch (type) {
        case ColorType::Red:
            return "[FF3366]" + str + "[-]";
        case ColorType::Blue:
            return "[0066FF]" + str + "[-]";
        case ColorType::Green:
            return "[33FF00]" + str + "[-]";
        case ColorType::Brown:
            return "[CC99090]" + str + "[-]";
        default:
            return str + "[-]";
    }
}
