/*
 * Defines how an item is identified and the records and tables looked up by that identity. A
 * GItemId is a group of numbers that narrows from category to a single item, and the GItemIdTag
 * enums give names to those numbers. ItemBaseValue maps names to ids and ids to ranks, prices and
 * unlock levels, and ItemManager carries one such catalogue as a component. GItemInfo and
 * GSkinItemInfo are plain result records, filled elsewhere from a name, an id and the player's
 * stored state.
 */
#pragma once
// The item catalogue: identifiers of every item kind, the name table, and the price, rank and
// unlock tables; plus the weapon and skin description records the store and the growth manager read.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "profile/GItemIdTags.inc"

// Equality and ordering compare the four numbers in declaration order, so ids work as std::map
// keys and sort by category first. Two ids that differ in mId_x alone are different keys.
struct GItemId {
    int32_t mId_1 = 0;  // category
    int32_t mId_2 = 0;  // sub-category
    int32_t mId_3 = 0;  // item within the sub-category
    int32_t mId_x = 0;

    GItemId() = default;
    GItemId(int32_t a, int32_t b, int32_t c, int32_t x = 0) : mId_1(a), mId_2(b), mId_3(c), mId_x(x) {}
    std::string ParseToString() const;
    bool operator==(const GItemId&) const = default;
    auto operator<=>(const GItemId&) const = default;
};

// Values for mId_1. The second number of the GItemIdTag_2_N enums below belongs to the category
// with value N here, so a pistol's id begins 1, 2 and a skin's begins 7, 1.
enum class GItemIdTag_1 {
    Weapon = 1,
    Armor = 2,
    tGunParts = 3,
    tGameAid = 4,
    tInGameItem = 5,
    tGameModeUnlock = 6,
    Decoration = 7
};
enum class GItemIdTag_2_1 {
    Knife = 1,
    Pistol,
    Rifle,
    ShotGun,
    SubmachineGun,
    SniperRifle,
    MachineGun,
    Bazooka,
    Thrown
};
enum class GItemIdTag_2_2 { tBodyArmor = 1, tHeadArmor = 2 };
enum class GItemIdTag_2_3 { tGunPartMaterial = 1, tGunPartTips, tGunPartSight, tGunPartWrench, tGunPartClip };
// Shared member list for categories 4, 5 and 6, which keeps their numbering identical: tBase is 1
// and tInCasinoMode is 7. Inserting a mode in the middle would renumber the later ones in all
// three enums.
#define GITEMIDTAG_2_MODES                                                                             \
    tBase = 1, tInBattleMode, tInDefendMode, tInDeathMatchMode, tInGunCraftMode, tInShootTrainingMode, \
    tInCasinoMode
enum class GItemIdTag_2_4 { GITEMIDTAG_2_MODES };
enum class GItemIdTag_2_5 { GITEMIDTAG_2_MODES };
enum class GItemIdTag_2_6 { GITEMIDTAG_2_MODES };
#undef GITEMIDTAG_2_MODES
enum class GItemIdTag_2_7 { Skin = 1, Cape = 2, Glass = 3 };

#define GITEMIDTAG_MEMBER(name, value) name = value,
// Builds one enum for category i and sub-category j, named GItemIdTag_3_i_j. LIST is itself a
// macro that applies GITEMIDTAG_MEMBER to each name and value pair, so both helpers must still be
// defined when the full list is expanded.
#define GITEMIDTAG_DECLARE(i, j, LIST) enum class GItemIdTag_3_##i##_##j{LIST(GITEMIDTAG_MEMBER)};
GITEMIDTAG_3_ALL(GITEMIDTAG_DECLARE)
#undef GITEMIDTAG_DECLARE
#undef GITEMIDTAG_MEMBER

enum class GItemPurchaseType { CoinsPurchase = 0, OtherPurchase = 1 };

struct GItemInfo {
    std::string mName;
    GItemId mId;
    // A GItemPurchaseType converted to int; the default 0 means bought with coins.
    int mPurchasedType = 0;
    int mUnlockCLevel = 0;
    // Can be one above the stored level when the record was requested as an upgrade preview.
    int mCurWeaponLevel = 0;
    int mMaxWeaponLevel = 0;
    int mPrice = 0;
    std::string mNameDisplay;
    std::string mLogoSpriteName;
    std::string mPowerSpriteName;
    std::string mClipSpriteName;
    std::string mFireRateSpriteName;
    std::string mWeaponLevelSpriteName;
    bool mCanUpgrade = false;
    bool mIsEnabled = false;
    bool mIsEquipped = false;
    bool mCanBeAutoUnlocked = false;
    int mAutoUnlockLevel = 1;
};

struct GSkinItemInfo {
    GItemId mId;
    std::string mName;
    int mPurchasedType = 0;
    int mUnlockCLevel = 0;
    int mPrice = 0;
    std::string mNameDisplay;
    std::string mLogoSpriteName;
    bool mIsEnabled = false;
    std::string mHeadMaterialName;
    std::string mBodyMaterialName;
    std::string mHandMaterialName;
};

struct GItem {
    GItemId mId;
    int mPrice = 0;
    int mPurchasedType = 0;
    int mUnlockLevel = 0;
    GItem() = default;
    GItem(GItemId id, int price, int purchasedType, int unlockLevel)
        : mId(id), mPrice(price), mPurchasedType(purchasedType), mUnlockLevel(unlockLevel) {}
};

struct ItemKnife : GItem {
    using GItem::GItem;
};

class ItemBaseValue {
public:
    // The next two maps are the two directions of one name table, so an item added to one needs
    // its counterpart in the other.
    std::map<std::string, GItemId> mItemDict_kName_vId;
    std::map<GItemId, std::string> mItemDict_kId_vName;
    // Rank joins an id to its price: weapons, armour and gun parts go from id to rank here, and
    // the rank keys the price tables below. Game aids, in-game items and mode unlocks are keyed by
    // id directly.
    std::map<GItemId, int> mWeaponDict_kId_vRank;
    std::map<GItemId, int> mArmorDict_kId_vRank;
    std::map<GItemId, int> mGunPartsDict_kId_vRank;
    std::map<int, int> mWeaponDict_kRank_vEnablePrice;
    std::map<int, int> mWeaponDict_kRank_vToAdvancedPrice;
    std::map<int, int> mWeaponDict_kRank_vToPerfectPrice;
    std::map<int, int> mArmorDict_kRank_vEnablePrice;
    std::map<int, int> mGunPatsDict_kRank_vEnablePrice;
    std::map<int, int> mWeaponDict_kRank_vUnlockCLevel;
    std::map<int, int> mArmorDict_kRank_vUnlockCLevel;
    std::map<GItemId, int> mGameAidDict_kId_vUpgradePrice;
    std::map<GItemId, int> mInGameItemDict_kId_vPrice;
    std::map<GItemId, int> mGameModeUnlockDict_kId_vPrice;
    std::map<GItemId, int> mGameAidDict_kId_vUnlockCLevel;
    std::map<GItemId, int> mInGameItemDict_kId_vUnlockCLevel;
    std::map<GItemId, int> mGameModeUnlockDict_kId_vUnlockCLevel;
    // One character level can unlock several items, hence a list per level.
    std::map<int, std::vector<GItemId>> mUnlockItemsDict_kCLevel_vIds;

    ItemBaseValue();

    // The id of an item name; never inserts. nullopt for an unknown name.
    std::optional<GItemId> FindId(const std::string& name) const;

    // A lookup of an id without an entry in its table gives -1.
    int GetItemUnlockCLevel(const GItemId& id) const;
    int GetItemEnablePrice(const GItemId& id) const;
    int GetWeaponUpgradePrice(const GItemId& id, int toLevel) const;
    int GetConsumableItemPrice(const GItemId& id) const;
    std::vector<GItemId> GetUnlockItems(int cLevel) const;

private:
    void InitItemIdDict();
    void InitItemNameDict();
    void InitRankDicts();
    void InitPriceDicts();
    void InitUnlockItemsDict();
};

// A scene's own catalogue, reachable through the class-wide slot.
class ItemManager : public tv::Component {
    TV_COMPONENT(ItemManager)
public:
    // Being thread_local, the slot is separate for each thread: an instance set on one thread is
    // not seen from another.
    static thread_local tv::Ref<ItemManager> mInstance;
    // Held by value, so the tables are built with the component and destroyed with it.
    ItemBaseValue mItemBaseValue;

    void Awake() override;
    void OnDestroy() override;
};

class ItemManagerKit {};
