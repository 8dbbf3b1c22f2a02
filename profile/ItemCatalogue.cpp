/*
 * Fills the item catalogue's lookup tables in memory and answers questions about names, prices and
 * unlock levels from them. Items are keyed by category, sub-category and number; weapons, armour
 * and gun parts go through a rank to reach a price, while the other categories are priced by id.
 * The constructor fills the base tables first, because the per-level unlock lists are derived from
 * them by the same query that callers use. A missing entry comes back as -1, which keeps it apart
 * from a price of 0.
 */
#include "profile/ItemCatalogue.h"

#include <fmt/format.h>

#include "platform/core/Fields.h"

// Despite the name this formats and does not parse: category 1, sub-category 2, item 3 gives
// "(1,2,3)".
std::string GItemId::ParseToString() const {
    return fmt::format("({},{},{})", mId_1, mId_2, mId_3);
}

namespace {

// `name` points at a string literal made by the macro below, so the row can hold a bare pointer
// without owning it.
struct ItemRow {
    int cat;
    int sub;
    const char* name;
    int item;
};

// Every item of every item enumeration, in the order of the walk over categories and sub-categories.
const std::vector<ItemRow>& AllItemRows() {
// Relies on `cat` and `sub` being in scope where it expands. The name is the enumerator's own
// spelling, so renaming an enumerator also changes the key by which the item is found.
#define GITEMIDTAG_ROW(name, value) ItemRow{cat, sub, #name, value},
#define GITEMIDTAG_LIST(i, j, LIST)                      \
    {                                                    \
        const int cat = i, sub = j;                      \
        rows.insert(rows.end(), {LIST(GITEMIDTAG_ROW)}); \
    }
    // Built on the first call and shared afterwards; initialisation of a local static is
    // thread-safe, and callers get a reference to the one list.
    static const std::vector<ItemRow> kRows = [] {
        std::vector<ItemRow> rows;
        GITEMIDTAG_3_ALL(GITEMIDTAG_LIST)
        return rows;
    }();
#undef GITEMIDTAG_LIST
#undef GITEMIDTAG_ROW
    return kRows;
}

// Uses `find` because `operator[]` would insert a zero for a missing key, and could not be used on
// a const map.
template <class K>
int Lookup(const std::map<K, int>& table, const K& key) {
    auto it = table.find(key);
    return it == table.end() ? -1 : it->second;
}

// Rank-indexed rows of the catalogue (rank 1 first).
void FillByRank(std::map<int, int>& table, std::initializer_list<int> values) {
    int rank = 1;
    for (int v : values) table[rank++] = v;
}

void FillItems(std::map<GItemId, int>& table, int cat, int sub, int firstItem,
               std::initializer_list<int> values) {
    int item = firstItem;
    for (int v : values) table[GItemId(cat, sub, item++)] = v;
}

}  // namespace

// `InitUnlockItemsDict` has to stay last: it asks for unlock levels, which need the rank and level
// tables. Run earlier, it would get -1 for the items and leave the lists empty.
ItemBaseValue::ItemBaseValue() {
    InitItemIdDict();
    InitItemNameDict();
    InitRankDicts();
    InitPriceDicts();
    InitUnlockItemsDict();
}

// `emplace` keeps the first entry, so if a name occurred in two enumerations, the earlier row of
// the walk would win.
void ItemBaseValue::InitItemIdDict() {
    for (const auto& r : AllItemRows()) mItemDict_kName_vId.emplace(r.name, GItemId(r.cat, r.sub, r.item));
}

// Likewise, if two enumerators share a value, the id maps back to the first name, though both
// names still lead to the id.
void ItemBaseValue::InitItemNameDict() {
    for (const auto& r : AllItemRows()) mItemDict_kId_vName.emplace(GItemId(r.cat, r.sub, r.item), r.name);
}

void ItemBaseValue::InitRankDicts() {
    // Weapon rank by sub-category, items from 1.
    const std::vector<std::vector<int>> weaponRanks = {
        {1, 6, 15}, {1, 3, 6, 9, 12, 15}, {1, 2, 4, 7, 10, 12, 15},
        {3, 8, 13}, {3, 5, 11, 14},       {4, 9, 15},
        {2, 8, 11}, {6, 10, 15},          {2, 5, 13}};
    // Both indices are shifted by one, as ids count from 1: the fourth value of the third list
    // makes (1,3,4) rank 7.
    for (size_t s = 0; s < weaponRanks.size(); ++s)
        for (size_t n = 0; n < weaponRanks[s].size(); ++n)
            mWeaponDict_kId_vRank[GItemId(1, int(s) + 1, int(n) + 1)] = weaponRanks[s][n];
    FillItems(mArmorDict_kId_vRank, 2, 1, 1, {1, 2, 4, 6, 8, 9, 12, 15});
    FillItems(mArmorDict_kId_vRank, 2, 2, 1, {1, 3, 5, 10, 13, 15});
    // Parts may share a rank and so a price: items 2 and 3 are both rank 2 and cost 200. Ranks
    // stop at 10 here because the parts price list has ten entries.
    FillItems(mGunPartsDict_kId_vRank, 3, 1, 1, {1, 2, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10});
    FillItems(mGunPartsDict_kId_vRank, 3, 2, 1, {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10});
    FillItems(mGunPartsDict_kId_vRank, 3, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    FillItems(mGunPartsDict_kId_vRank, 3, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    FillItems(mGunPartsDict_kId_vRank, 3, 5, 1, {1, 2, 3, 4, 5, 7, 8, 10});
}

void ItemBaseValue::InitPriceDicts() {
    // `auto` makes these initializer lists, so one list can fill several tables. Each has fifteen
    // values, one for each rank up to the 15 used by weapons and armour.
    const auto enable = {0,    300,  600,  1000, 1600, 2200, 2800, 3600,
                         4400, 5200, 6000, 6800, 7600, 8200, 10000};
    const auto unlock = {1, 3, 6, 10, 16, 22, 28, 36, 44, 52, 60, 68, 76, 82, 100};
    FillByRank(mWeaponDict_kRank_vEnablePrice, enable);
    FillByRank(mArmorDict_kRank_vEnablePrice, enable);
    FillByRank(mWeaponDict_kRank_vToAdvancedPrice,
               {100, 100, 200, 300, 500, 700, 900, 1200, 1400, 1700, 2000, 2200, 2500, 2700, 3500});
    FillByRank(mWeaponDict_kRank_vToPerfectPrice, enable);
    // Must follow the fill above, which sets rank 1 to 0.
    mWeaponDict_kRank_vToPerfectPrice[1] = 300;  // the first perfect step is not free
    FillByRank(mWeaponDict_kRank_vUnlockCLevel, unlock);
    FillByRank(mArmorDict_kRank_vUnlockCLevel, unlock);
    FillByRank(mGunPatsDict_kRank_vEnablePrice, {0, 200, 350, 600, 900, 1200, 1500, 2000, 2500, 4000});

    FillItems(mGameAidDict_kId_vUpgradePrice, 4, 1, 1, {0, 1000, 3000, 4000, 8000, 10000});
    FillItems(mGameAidDict_kId_vUpgradePrice, 4, 2, 1, {0, 800, 1500, 2000, 2500, 4500});
    FillItems(mGameAidDict_kId_vUpgradePrice, 4, 3, 1, {0, 500, 1000, 1500, 2000, 4000});
    // The three sub-categories share one set of levels and differ in price alone: item 3 unlocks
    // at level 28 in each, but costs 3000, 1500 or 1000.
    for (int sub = 1; sub <= 3; ++sub)
        FillItems(mGameAidDict_kId_vUnlockCLevel, 4, sub, 1, {1, 10, 28, 52, 82, 100});

    FillItems(mInGameItemDict_kId_vPrice, 5, 2, 1, {500, 150});
    FillItems(mInGameItemDict_kId_vPrice, 5, 3, 1, {500, 150, 200, 200, 150});
    // Numbering jumps to 21, so these eighteen prices cover items 21 to 38. The first six are
    // free.
    FillItems(mInGameItemDict_kId_vPrice, 5, 3, 21,
              {0, 0, 0, 0, 0, 0, 500, 800, 1200, 1200, 1500, 2000, 2000, 2500, 3000, 4000, 8000, 8000});
    // Seven blocks of six, each starting at a new ten: 1 to 6, 11 to 16, up to 61 to 66. The
    // numbers between blocks have no price and look up as -1.
    for (int k = 0; k <= 6; ++k)
        FillItems(mInGameItemDict_kId_vPrice, 5, 5, 10 * k + 1, {0, 500, 2000, 4000, 8000, 16000});
    // Starts at 27, in step with the first nonzero price above: item 27 costs 500 and unlocks at
    // level 16. The free items 21 to 26 get no level and so stay out of the unlock lists.
    FillItems(mInGameItemDict_kId_vUnlockCLevel, 5, 3, 27,
              {16, 22, 28, 28, 36, 44, 52, 60, 68, 76, 100, 100});

    // Price and level sit in one row so that a mode cannot be given one without the other.
    struct ModeRow {
        int sub, item, price, level;
    };
    for (const auto& m : std::initializer_list<ModeRow>{{2, 1, 0, 1},
                                                        {2, 2, 2000, 10},
                                                        {2, 3, 4000, 28},
                                                        {2, 4, 6000, 52},
                                                        {3, 1, 0, 1},
                                                        {3, 2, 1000, 6},
                                                        {3, 3, 2000, 22},
                                                        {3, 11, 2000, 10},
                                                        {3, 12, 4000, 36},
                                                        {4, 1, 0, 1},
                                                        {4, 2, 500, 10},
                                                        {4, 3, 1000, 28},
                                                        {4, 4, 2000, 52},
                                                        {7, 1, 500, 10}}) {
        mGameModeUnlockDict_kId_vPrice[GItemId(6, m.sub, m.item)] = m.price;
        mGameModeUnlockDict_kId_vUnlockCLevel[GItemId(6, m.sub, m.item)] = m.level;
    }
}

void ItemBaseValue::InitUnlockItemsDict() {
    // Gives each level from 1 to 100 an entry, even if nothing unlocks there.
    for (int level = 1; level <= 100; ++level) mUnlockItemsDict_kCLevel_vIds[level];
    for (const auto& r : AllItemRows()) {
        GItemId id(r.cat, r.sub, r.item);
        // For example, weapon (1,1,2) has rank 6 and therefore lands in the list for level 22.
        int level = GetItemUnlockCLevel(id);
        // Many items have no unlock level at all; they are simply not unlocked by levelling.
        if (level < 1 || level > 100) continue;
        mUnlockItemsDict_kCLevel_vIds[level].push_back(id);
    }
}

std::optional<GItemId> ItemBaseValue::FindId(const std::string& name) const {
    auto it = mItemDict_kName_vId.find(name);
    if (it == mItemDict_kName_vId.end()) return std::nullopt;
    return it->second;
}

// Weapons and armour take two steps, id to rank and rank to level. Category 3 has no case, so gun
// parts return -1 although they do have a price.
int ItemBaseValue::GetItemUnlockCLevel(const GItemId& id) const {
    switch (id.mId_1) {
        case 1: {
            int rank = Lookup(mWeaponDict_kId_vRank, id);
            return rank < 0 ? -1 : Lookup(mWeaponDict_kRank_vUnlockCLevel, rank);
        }
        case 2: {
            int rank = Lookup(mArmorDict_kId_vRank, id);
            return rank < 0 ? -1 : Lookup(mArmorDict_kRank_vUnlockCLevel, rank);
        }
        case 4:
            return Lookup(mGameAidDict_kId_vUnlockCLevel, id);
        case 5:
            return Lookup(mInGameItemDict_kId_vUnlockCLevel, id);
        case 6:
            return Lookup(mGameModeUnlockDict_kId_vUnlockCLevel, id);
        default:
            return -1;
    }
}

// The same two steps lead to a price: gun part (3,1,4) has rank 3 and costs 350. For category 4
// the answer comes from the upgrade price table.
int ItemBaseValue::GetItemEnablePrice(const GItemId& id) const {
    auto byRank = [](const std::map<GItemId, int>& ranks, const std::map<int, int>& prices,
                     const GItemId& i) {
        int rank = Lookup(ranks, i);
        return rank < 0 ? -1 : Lookup(prices, rank);
    };
    switch (id.mId_1) {
        case 1:
            return byRank(mWeaponDict_kId_vRank, mWeaponDict_kRank_vEnablePrice, id);
        case 2:
            return byRank(mArmorDict_kId_vRank, mArmorDict_kRank_vEnablePrice, id);
        case 3:
            return byRank(mGunPartsDict_kId_vRank, mGunPatsDict_kRank_vEnablePrice, id);
        case 4:
            return Lookup(mGameAidDict_kId_vUpgradePrice, id);
        case 5:
            return Lookup(mInGameItemDict_kId_vPrice, id);
        case 6:
            return Lookup(mGameModeUnlockDict_kId_vPrice, id);
        default:
            return -1;
    }
}

// `toLevel` is the level to be reached: 1 reads the advanced price, 2 the perfect price, and other
// values give -1. A rank 1 weapon costs 100 and then 300. Ids outside the weapon table also give
// -1.
int ItemBaseValue::GetWeaponUpgradePrice(const GItemId& id, int toLevel) const {
    int rank = Lookup(mWeaponDict_kId_vRank, id);
    if (rank < 0) return -1;
    if (toLevel == 1) return Lookup(mWeaponDict_kRank_vToAdvancedPrice, rank);
    if (toLevel == 2) return Lookup(mWeaponDict_kRank_vToPerfectPrice, rank);
    return -1;
}

// Reads the category 5 table directly, so ids of other categories give -1 even if they have an
// enable price.
int ItemBaseValue::GetConsumableItemPrice(const GItemId& id) const {
    return Lookup(mInGameItemDict_kId_vPrice, id);
}

// Returns a copy, empty for a level outside 1 to 100, so callers may alter the list freely.
std::vector<GItemId> ItemBaseValue::GetUnlockItems(int cLevel) const {
    auto it = mUnlockItemsDict_kCLevel_vIds.find(cLevel);
    return it == mUnlockItemsDict_kCLevel_vIds.end() ? std::vector<GItemId>{} : it->second;
}

thread_local tv::Ref<ItemManager> ItemManager::mInstance;

TV_DEFINE_COMPONENT(ItemManager)

void ItemManager::Describe(tv::TypeBuilder<ItemManager>&) {}

// The latest instance to wake on this thread takes over the pointer.
void ItemManager::Awake() {
    mInstance = this;
}

// Clears the pointer only if it still refers to this object; otherwise destroying an older
// instance would unregister the newer one.
void ItemManager::OnDestroy() {
    if (mInstance == this) mInstance.reset();
}
