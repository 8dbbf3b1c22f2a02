/*
 * Checks the item catalogue and the item descriptions built from it. Names are resolved to
 * multi-part ids, and ids to unlock levels and prices. The description tests hand name and id to
 * the user data facade, which combines them with the weapon levels, equipped slots and character
 * level held in the device's settings. A description is returned by value, so a test changes the
 * settings first and then asks for a new one.
 */
#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

using UDC = UserDataController;

class CatalogueTest : public ProfileTest {
protected:
    // Only for names the catalogue knows; unknown names go straight to GetItemInfo. With `upgrade`
    // set, the description is that of the next level.
    GItemInfo Weapon(const std::string& name, bool upgrade = false) {
        return UDC::GetItemInfo(name, catalogue.FindId(name).value(), upgrade);
    }
    ItemBaseValue catalogue;
};

TEST_F(CatalogueTest, IdsFollowTheItemEnumerations) {
    struct Case {
        const char* name;
        GItemId id;
    } cases[] = {{"AK47", {1, 3, 1}},
                 {"M4", {1, 3, 2}},
                 {"DesertEagle", {1, 2, 1}},
                 {"Skin_5", {7, 1, 5}},
                 {"MilkBomb", {1, 9, 2}},
                 {"tDefense_1", {5, 3, 21}},
                 {"tDefense_18", {5, 3, 38}},
                 {"tPlatform_66", {5, 5, 66}},
                 {"tDefendStrategyModeSceneUnlock_2", {6, 3, 12}},
                 {"tCasinoModeUnlock", {6, 7, 1}},
                 {"tGunPartMaterial_16", {3, 1, 16}}};
    // The last part of an id need not match the number in the name: tDefense_1 has 21 and
    // tDefense_18 has 38, a shift of 20, while tPlatform_66 keeps 66. The reverse dictionary must
    // lead back to the same name.
    for (const auto& c : cases) {
        auto id = catalogue.FindId(c.name);
        ASSERT_TRUE(id) << c.name;
        EXPECT_EQ(*id, c.id) << c.name;
        EXPECT_EQ(catalogue.mItemDict_kId_vName.at(c.id), c.name);
    }
    EXPECT_EQ(GItemId(1, 3, 1).ParseToString(), "(1,3,1)");
    // The fourth part is left out of the text but counts in comparisons, so two ids can print
    // alike and still differ.
    EXPECT_EQ(GItemId(1, 3, 1, 9).ParseToString(), "(1,3,1)");
    EXPECT_NE(GItemId(1, 3, 1, 9), GItemId(1, 3, 1));
    EXPECT_EQ(static_cast<int>(GItemIdTag_3_5_5::tPlatform_11), 11);

    // A failed lookup must not add an entry, hence the size before and after.
    const size_t before = catalogue.mItemDict_kName_vId.size();
    EXPECT_FALSE(catalogue.FindId("Skin_29"));
    EXPECT_EQ(catalogue.mItemDict_kName_vId.size(), before);
}

TEST_F(CatalogueTest, PriceRankAndUnlockLookups) {
    struct Case {
        GItemId id;
        int unlock, enable;
    } cases[] = {
        {{1, 3, 1}, 1, 0},     {{1, 1, 3}, 100, 10000}, {{1, 5, 2}, 16, 1600}, {{2, 1, 8}, 100, 10000},
        {{2, 2, 3}, 16, 1600}, {{3, 1, 16}, -1, 4000},  {{3, 5, 8}, -1, 4000}, {{4, 2, 6}, 100, 4500},
        {{4, 1, 3}, 28, 3000}, {{5, 3, 27}, 16, 500},   {{5, 3, 2}, -1, 150},  {{5, 5, 66}, -1, 16000},
        {{5, 5, 3}, -1, 2000}, {{6, 3, 11}, 10, 2000},  {{6, 7, 1}, 10, 500},  {{7, 1, 3}, -1, -1},
        {{9, 9, 9}, -1, -1},
    };
    // A result of -1 means there is no such level or price: {3,1,16} has a price but no unlock
    // level, and the unknown {9,9,9} has neither.
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue.GetItemUnlockCLevel(c.id), c.unlock) << c.id.ParseToString();
        EXPECT_EQ(catalogue.GetItemEnablePrice(c.id), c.enable) << c.id.ParseToString();
    }
    EXPECT_EQ(catalogue.GetWeaponUpgradePrice({1, 3, 1}, 1), 100);
    EXPECT_EQ(catalogue.GetWeaponUpgradePrice({1, 3, 1}, 2), 300);
    EXPECT_EQ(catalogue.GetWeaponUpgradePrice({1, 1, 3}, 2), 10000);
    // AK47 has two upgrade steps, so asking for a third gives -1.
    EXPECT_EQ(catalogue.GetWeaponUpgradePrice({1, 3, 1}, 3), -1);
    EXPECT_EQ(catalogue.GetConsumableItemPrice({5, 3, 38}), 8000);
    EXPECT_EQ(catalogue.GetConsumableItemPrice({5, 3, 99}), -1);
}

TEST_F(CatalogueTest, UnlockListsHoldOnlyItemsWithAnUnlockLevel) {
    auto has = [](const std::vector<GItemId>& ids, GItemId id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    const auto level1 = catalogue.GetUnlockItems(1);
    EXPECT_TRUE(has(level1, {1, 3, 1}));  // AK47, rank 1
    EXPECT_TRUE(has(level1, {6, 2, 1}));
    EXPECT_TRUE(has(catalogue.GetUnlockItems(100), {5, 3, 37}));
    EXPECT_TRUE(has(catalogue.GetUnlockItems(16), {1, 5, 2}));  // UZI, rank 5
    // Each listed item must report the level it was listed under, which ties the lists to the
    // single lookup. The total keeps the loop from passing on empty lists.
    size_t total = 0;
    for (int level = 1; level <= 100; ++level)
        for (const auto& id : catalogue.GetUnlockItems(level)) {
            ++total;
            EXPECT_NE(id.mId_1, 3);
            EXPECT_NE(id.mId_1, 7);
            EXPECT_EQ(catalogue.GetItemUnlockCLevel(id), level);
        }
    EXPECT_GT(total, 0u);
    EXPECT_TRUE(catalogue.GetUnlockItems(0).empty());
    EXPECT_TRUE(catalogue.GetUnlockItems(101).empty());
}

TEST_F(CatalogueTest, WeaponDescriptionsOfAFreshProfile) {
    const auto deagle = Weapon("DesertEagle");
    EXPECT_TRUE(deagle.mIsEnabled);
    EXPECT_TRUE(deagle.mCanUpgrade);
    EXPECT_EQ(deagle.mCurWeaponLevel, 1);
    EXPECT_EQ(deagle.mMaxWeaponLevel, 3);
    // For an owned weapon this is the price of the next level; for UZI below, not yet owned, it is
    // the price of getting it.
    EXPECT_EQ(deagle.mPrice, 500);
    EXPECT_EQ(deagle.mWeaponLevelSpriteName, "WeaponLevel_1");
    EXPECT_EQ(deagle.mNameDisplay, "Desert Eagle");
    EXPECT_EQ(deagle.mLogoSpriteName, "GItemLogo_1_2_1_1");
    EXPECT_EQ(deagle.mPowerSpriteName, "Rating_2");
    EXPECT_EQ(deagle.mFireRateSpriteName, "Rating_4");

    const auto awp = Weapon("AWP");
    EXPECT_TRUE(awp.mIsEnabled);
    // AWP is owned but has no further level, so it shows the null sprite instead of a level.
    EXPECT_FALSE(awp.mCanUpgrade);
    EXPECT_EQ(awp.mWeaponLevelSpriteName, "WeaponLevel_null");

    const auto uzi = Weapon("UZI");
    EXPECT_FALSE(uzi.mIsEnabled);
    EXPECT_TRUE(uzi.mCanUpgrade);
    EXPECT_EQ(uzi.mPrice, 3000);
    EXPECT_EQ(uzi.mWeaponLevelSpriteName, "WeaponLevel_0");
    EXPECT_EQ(uzi.mNameDisplay, "UZI");

    // The next level of M4 is 2, which shows in the "S-" prefix and in the logo name ending in _2.
    const auto m4next = Weapon("M4", true);
    EXPECT_EQ(m4next.mCurWeaponLevel, 2);
    EXPECT_EQ(m4next.mNameDisplay, "S-M4");
    EXPECT_EQ(m4next.mPrice, 12000);
    EXPECT_EQ(m4next.mLogoSpriteName, "GItemLogo_1_3_2_2");
    EXPECT_EQ(m4next.mClipSpriteName, "Rating_6");
}

TEST_F(CatalogueTest, WeaponDescriptionsFollowTheStoredState) {
    // The settings key is "Deagle", not the item name. Level 3 is the top, so no upgrade and no
    // price remain.
    prefs().SetInt("Deagle", 3);
    const auto top = Weapon("DesertEagle");
    EXPECT_FALSE(top.mCanUpgrade);
    EXPECT_TRUE(top.mIsEnabled);
    EXPECT_EQ(top.mWeaponLevelSpriteName, "WeaponLevel_3");
    EXPECT_EQ(top.mNameDisplay, "G-Desert Eagle");
    EXPECT_EQ(top.mPrice, 0);

    // A stored level beyond the top reads as the top.
    prefs().SetInt("Deagle", 250);
    EXPECT_EQ(Weapon("DesertEagle").mNameDisplay, "G-Desert Eagle");
    prefs().SetInt("UZI", 1);
    const auto owned = Weapon("UZI");
    EXPECT_EQ(owned.mPrice, 0);
    EXPECT_EQ(owned.mWeaponLevelSpriteName, "WeaponLevel_null");

    // Being equipped is read from the slot keys, here the second slot.
    prefs().SetString("CurWeaponEquiped_2", "AWP");
    EXPECT_TRUE(Weapon("AWP").mIsEquipped);
    EXPECT_FALSE(Weapon("RPG").mIsEquipped);

    // An unknown item yields a description with its name and everything else off, not a failure.
    const auto unknown = UDC::GetItemInfo("Crossbow", GItemId(), false);
    EXPECT_EQ(unknown.mName, "Crossbow");
    EXPECT_FALSE(unknown.mIsEnabled);
    EXPECT_FALSE(unknown.mCanUpgrade);
    EXPECT_EQ(unknown.mPrice, 0);
}

TEST_F(CatalogueTest, AutoUnlockedWeaponsBecomeOwnedAtTheirLevel) {
    UDC::SetCharacterLevel(19);
    EXPECT_FALSE(Weapon("MilkBomb").mIsEnabled);
    UDC::SetCharacterLevel(20);
    // Asking for the description is what stores the ownership: once level 20 is reached, this call
    // leaves 1 under "MilkBomb". M249 waits for level 30.
    const auto milk = Weapon("MilkBomb");
    EXPECT_TRUE(milk.mCanBeAutoUnlocked);
    EXPECT_EQ(milk.mAutoUnlockLevel, 20);
    EXPECT_TRUE(milk.mIsEnabled);
    EXPECT_EQ(prefs().GetInt("MilkBomb", 0), 1);
    EXPECT_FALSE(Weapon("M249").mIsEnabled);
    EXPECT_EQ(Weapon("M249").mAutoUnlockLevel, 30);

    // A stray stored level that reads as "not owned" is unlocked like a 0.
    UDC::SetCharacterLevel(30);
    prefs().SetInt("M249", -4);
    EXPECT_TRUE(Weapon("M249").mIsEnabled);
    EXPECT_EQ(prefs().GetInt("M249", 0), 1);
}

TEST_F(CatalogueTest, SkinDescriptions) {
    const auto s7 = UDC::GetSkinItemInfo("Skin_7", {7, 1, 7});
    EXPECT_EQ(s7.mHeadMaterialName, "Skin_7_1");
    EXPECT_EQ(s7.mBodyMaterialName, "Skin_7_2");
    EXPECT_EQ(s7.mHandMaterialName, "Skin_7_2");
    EXPECT_EQ(s7.mPrice, 2500);
    EXPECT_EQ(s7.mNameDisplay, "Skin 7");
    EXPECT_FALSE(s7.mIsEnabled);
    EXPECT_TRUE(UDC::GetSkinItemInfo("Skin_2", {7, 1, 2}).mIsEnabled);
    EXPECT_EQ(UDC::GetSkinItemInfo("Skin_28", {7, 1, 28}).mPrice, 1000);
    // Skin_28 is the last skin; one further, just the name is filled in.
    const auto other = UDC::GetSkinItemInfo("Skin_29", {});
    EXPECT_EQ(other.mName, "Skin_29");
    EXPECT_FALSE(other.mIsEnabled);
    EXPECT_TRUE(other.mNameDisplay.empty());
}

TEST_F(CatalogueTest, TheSceneCatalogueIsReachedThroughItsSlotWhileItLives) {
    auto* go = dev.world().CreateObject("ItemManager", nullptr);
    go->AddComponent<ItemManager>();
    ASSERT_TRUE(ItemManager::mInstance);
    EXPECT_EQ(ItemManager::mInstance->mItemBaseValue.FindId("UZI"), GItemId(1, 5, 2));
    tv::Destroy(go);
    // After the step the slot must read as empty rather than still lead to the destroyed
    // component.
    dev.Step();
    EXPECT_FALSE(ItemManager::mInstance);
}

}  // namespace
}  // namespace profiletest
