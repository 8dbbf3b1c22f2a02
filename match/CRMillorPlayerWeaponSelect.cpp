/*
 * Keeps one item visible in an avatar's right hand. Start chooses the themed hand set from the
 * CRPlayerInfo on the same object, hides the other sets and stores the chosen set's item objects.
 * From then on Update compares the received name with the last one handled and calls Show only
 * when they differ.
 */
#include "match/CRMillorPlayerWeaponSelect.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRMillorPlayerWeaponSelect)
void CRMillorPlayerWeaponSelect::Describe(tv::TypeBuilder<CRMillorPlayerWeaponSelect>& t) {
    t.Field("weaponSelectName", &CRMillorPlayerWeaponSelect::weaponSelectName)
        .Field("tempWeaponName", &CRMillorPlayerWeaponSelect::tempWeaponName)
        .Field("hand", &CRMillorPlayerWeaponSelect::hand)
        .Field("sword", &CRMillorPlayerWeaponSelect::sword)
        .Field("bow", &CRMillorPlayerWeaponSelect::bow)
        .Field("club", &CRMillorPlayerWeaponSelect::club)
        .Field("ladder", &CRMillorPlayerWeaponSelect::ladder)
        .Field("valve", &CRMillorPlayerWeaponSelect::valve)
        .Field("bomb", &CRMillorPlayerWeaponSelect::bomb)
        .Field("pInfo", &CRMillorPlayerWeaponSelect::pInfo);
}

namespace {
constexpr const char* kSets[3] = {"Capsule/handother/handright", "Capsule/handother/handrightThemeChristmas",
                                  "Capsule/handother/handrightThemePirate"};
// Same order as Items(): index i must mean the same item in both, because Start fills and Show
// toggles the objects by this index.
constexpr const char* kItemNames[7] = {"hand", "sword", "bow", "club", "ladder", "valve", "bomb"};
}  // namespace

const char* CRMillorPlayerWeaponSelect::HandSetPath(int theme) {
    // A theme outside 0 to 2 falls back to entry 0, so 5 or -1 gives the plain handright set.
    return kSets[(theme >= 0 && theme <= 2) ? theme : 0];
}

tv::Transform* CRMillorPlayerWeaponSelect::HandSet(tv::Transform* avatar, int theme) {
    return avatar ? avatar->Find(HandSetPath(theme)) : nullptr;
}

std::array<tv::Ref<tv::GameObject>*, 7> CRMillorPlayerWeaponSelect::Items() {
    return {&hand, &sword, &bow, &club, &ladder, &valve, &bomb};
}

void CRMillorPlayerWeaponSelect::Start() {
    CRPlayerInfo* info = gameObject()->GetComponent<CRPlayerInfo>();
    if (!pInfo) pInfo = info;
    const int theme = info ? info->mThemeType : 0;
    const char* mine = HandSetPath(theme);
    // Comparing pointers is enough here, because HandSetPath returns an element of kSets itself.
    for (const char* set : kSets)
        if (set != mine)
            if (tv::Transform* other = transform()->Find(set)) other->gameObject()->SetActive(false);
    if (tv::Transform* own = transform()->Find(mine)) {
        own->gameObject()->SetActive(true);
        auto items = Items();
        for (int i = 0; i < 7; ++i) {
            // A set without this item stores null, and Show then skips that slot.
            tv::Transform* item = own->Find(kItemNames[i]);
            *items[i] = item ? item->gameObject() : nullptr;
        }
    }
    if (CompareTag("Cop")) Show("sword");
    else if (CompareTag("Robber")) Show("hand");
}

void CRMillorPlayerWeaponSelect::Show(const std::string& name) {
    tempWeaponName = name;
    auto items = Items();
    int shown = -1;
    for (int i = 0; i < 7; ++i)
        if (name == kItemNames[i]) shown = i;
    // An unknown name is still recorded in tempWeaponName, so Update does not retry it each frame,
    // and the item shown before stays visible.
    if (shown < 0) return;
    for (int i = 0; i < 7; ++i)
        if (tv::GameObject* go = items[i]->get()) go->SetActive(i == shown);
}

void CRMillorPlayerWeaponSelect::Update() {
    if (weaponSelectName != tempWeaponName) Show(weaponSelectName);
}
