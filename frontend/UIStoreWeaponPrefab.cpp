/*
 * Fills a weapon card's labels and sprites from one catalogue item. Start acts only on a card of
 * type WPType_WeaponPrefab: it ties the card's drag to the list's camera, looks the item up by
 * name if none is set, and passes it to readData. The small helpers skip an absent object or
 * widget, so a card may lack some of its parts.
 */
#include "frontend/UIStoreWeaponPrefab.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "profile/Growth.h"

template <>
struct tv::EnumNames<UIStoreWeaponPrefab::WPType> {
    // The names stand in the order of the WPType values 0 to 2; a new value needs its name at the
    // matching place.
    static constexpr std::array<const char*, 3> names = {"Nil", "WPType_WeaponPrefab", "WPType_WeaponPrefabUpgrade"};
};

TV_DEFINE_COMPONENT(UIStoreWeaponPrefab)
void UIStoreWeaponPrefab::Describe(tv::TypeBuilder<UIStoreWeaponPrefab>& t) {
    t.Field("weaponName", &UIStoreWeaponPrefab::weaponName)
        .Field("nameLabel", &UIStoreWeaponPrefab::nameLabel)
        .Field("priceLabel", &UIStoreWeaponPrefab::priceLabel)
        .Field("logoSprite", &UIStoreWeaponPrefab::logoSprite)
        .Field("levelSprite", &UIStoreWeaponPrefab::levelSprite)
        .Field("powerSprite", &UIStoreWeaponPrefab::powerSprite)
        .Field("clipsSprite", &UIStoreWeaponPrefab::clipsSprite)
        .Field("rateSprite", &UIStoreWeaponPrefab::rateSprite)
        .Field("upgradeBtn", &UIStoreWeaponPrefab::upgradeBtn)
        .Field("coinSprite", &UIStoreWeaponPrefab::coinSprite)
        .Field("wpType", &UIStoreWeaponPrefab::wpType);
}

TV_DEFINE_COMPONENT(UIUserKit)
void UIUserKit::Describe(tv::TypeBuilder<UIUserKit>&) {}

namespace {
void SetText(tv::GameObject* go, const std::string& text) {
    if (go)
        if (auto* l = go->GetComponent<tv::UILabel>()) l->SetText(text);
}
void SetSprite(tv::GameObject* go, const std::string& name) {
    if (!go) return;
    if (auto* s = go->GetComponent<tv::UISprite>()) {
        s->SetSpriteName(name);
        s->MarkAsChanged();
    }
}
void Hide(tv::GameObject* go) {
    if (go) go->SetActive(false);
}
}  // namespace

void UIStoreWeaponPrefab::Start() {
    if (wpType != WPType::WPType_WeaponPrefab) return;
    if (auto* drag = gameObject()->GetComponent<tv::UIDragCamera>())
        if (tv::GameObject* cam = tv::Find("View Camera")) drag->draggableCamera = cam->GetComponent<tv::UIDraggableCamera>();
    // An item filled in before Start, known by its non-empty mName, wins over weaponName. If the
    // lookup finds nothing, gItemInfo stays as it was and the card is still drawn from it.
    if (gItemInfo.mName.empty() && !weaponName.empty())
        if (auto info = GrowthManagerKit::GetItemInfoByName(weaponName)) gItemInfo = *info;
    readData(gItemInfo);
}

void UIStoreWeaponPrefab::readData(const GItemInfo& info) {
    // An item without upgrades shows no button, price or coin. The price text is still written
    // below, into the hidden label.
    if (!info.mCanUpgrade) {
        Hide(upgradeBtn.get());
        Hide(priceLabel.get());
        Hide(coinSprite.get());
    }
    SetText(nameLabel.get(), info.mNameDisplay);
    SetText(priceLabel.get(), std::to_string(info.mPrice));
    SetSprite(logoSprite.get(), info.mLogoSpriteName);
    SetSprite(levelSprite.get(), info.mWeaponLevelSpriteName);
    SetSprite(powerSprite.get(), info.mPowerSpriteName);
    SetSprite(clipsSprite.get(), info.mClipSpriteName);
    SetSprite(rateSprite.get(), info.mFireRateSpriteName);
}
