#pragma once
// One weapon card of a list: name, price, logo and the level, power, clips and rate bars of one
// catalogue item. Its drags scroll the list.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "profile/ItemCatalogue.h"

class UIStoreWeaponPrefab : public tv::Component {
    TV_COMPONENT(UIStoreWeaponPrefab)
public:
    enum class WPType : int32_t { Nil = 0, WPType_WeaponPrefab = 1, WPType_WeaponPrefabUpgrade = 2 };

    // The item shown; read from the catalogue by `weaponName` when the scene names one.
    GItemInfo gItemInfo;
    GItemInfo upgradeGItemInfo;
    std::string weaponName;
    tv::Ref<tv::GameObject> nameLabel, priceLabel, logoSprite, levelSprite, powerSprite, clipsSprite, rateSprite,
        upgradeBtn, coinSprite;
    WPType wpType = WPType::Nil;

    void Start() override;
    void readData(const GItemInfo& info);
};

// A marker component of the profile screens; it has no behaviour.
class UIUserKit : public tv::Component {
    TV_COMPONENT(UIUserKit)
};
