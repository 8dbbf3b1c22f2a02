/*
 * Keeps the level marks in step with the stored weapon levels and carries an upgrade through from
 * request to payment. While enabled it follows four events of the menu director. OnUpgrade notes
 * the weapon type in wType, the one thing handed on to OnVerifyOK, which takes the coins, stores
 * the new level and redraws the marks.
 */
#include "frontend/UIStoreFrontSprite.h"

#include <array>

#include "frontend/UIMenuDirector.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(UIStoreFrontSprite)
void UIStoreFrontSprite::Describe(tv::TypeBuilder<UIStoreFrontSprite>& t) {
    using S = UIStoreFrontSprite;
    t.Field("Sprite_AK_1", &S::Sprite_AK_1)
        .Field("Sprite_AK_2", &S::Sprite_AK_2)
        .Field("Sprite_AK_3", &S::Sprite_AK_3)
        .Field("Sprite_M4_1", &S::Sprite_M4_1)
        .Field("Sprite_M4_2", &S::Sprite_M4_2)
        .Field("Sprite_M4_3", &S::Sprite_M4_3)
        .Field("Sprite_Deagle_1", &S::Sprite_Deagle_1)
        .Field("Sprite_Deagle_2", &S::Sprite_Deagle_2)
        .Field("Sprite_Deagle_3", &S::Sprite_Deagle_3)
        .Field("Sprite_Rifle_1", &S::Sprite_Rifle_1)
        .Field("Sprite_Rifle_2", &S::Sprite_Rifle_2)
        .Field("Sprite_Rifle_3", &S::Sprite_Rifle_3)
        .Field("wType", &S::wType)
        .Method("UpdateShow", &S::UpdateShow)
        .Method("OnUpgrade", &S::OnUpgrade)
        .Method("OnVerifyOK", &S::OnVerifyOK);
}

namespace {
// `shown` is compared with the balance when the upgrade is asked for; `taken` is what is
// subtracted on confirmation. In this table `taken` is never above `shown`.
struct Step {
    int shown;
    int taken;
};
// By weapon type 1 to 4 (Deagle, AK, M4, Rifle), the steps from level 1 and from level 2.
constexpr std::array<std::array<Step, 2>, 4> kSteps = {{
    {{{800, 500}, {3000, 3000}}},
    {{{4000, 2000}, {20000, 15000}}},
    {{{2000, 1500}, {10000, 8000}}},
    {{{1000, 1000}, {5000, 5000}}},
}};

// Null for an unknown type and for level 0 or 3, so the top level has no next step. Type 2 at
// level 1 reads kSteps[1][0]: 4000 shown, 2000 taken.
const Step* StepOf(int32_t type, int level) {
    if (type < 1 || type > 4 || level < 1 || level > 2) return nullptr;
    return &kSteps[static_cast<size_t>(type - 1)][static_cast<size_t>(level - 1)];
}

void SetMarks(const std::array<const tv::Ref<tv::GameObject>*, 3>& marks, int level) {
    if (level < 1 || level > 3) return;
    // At level 2, marks 1 and 2 get "Null" and mark 3 gets "PanelBack". A level outside 1 to 3 has
    // already returned and leaves the marks as they were.
    for (int k = 1; k <= 3; ++k)
        if (tv::GameObject* go = marks[static_cast<size_t>(k - 1)]->get())
            if (auto* s = go->GetComponent<tv::UISprite>()) s->SetSpriteName(level < k ? "PanelBack" : "Null");
}
}  // namespace

int UIStoreFrontSprite::Level(int32_t type) {
    if (type < 1 || type > 4) return 0;
    return UserDataKit::GetWeaponLevel(static_cast<UserDataKit::Weapon_Type>(type));
}

int UIStoreFrontSprite::UpgradePrice(int32_t type, int level) {
    const Step* s = StepOf(type, level);
    return s ? s->shown : 0;
}

int UIStoreFrontSprite::UpgradeCost(int32_t type, int level) {
    const Step* s = StepOf(type, level);
    return s ? s->taken : 0;
}

// Following and unfollowing share one list, so an event added here is also dropped again in
// OnDisable.
void UIStoreFrontSprite::FollowEvents(bool on) {
    using D = UIMenuDirector;
    using S = UIStoreFrontSprite;
    D::OnUpgrade.Follow(on, this, &S::OnUpgrade);
    D::OnCancel.Follow(on, this, &S::OnCancel);
    D::OnVerifyOK.Follow(on, this, &S::OnVerifyOK);
    D::OnTipsOK.Follow(on, this, &S::OnTipsOK);
}

void UIStoreFrontSprite::OnEnable() {
    FollowEvents(true);
}
void UIStoreFrontSprite::OnDisable() {
    FollowEvents(false);
}
void UIStoreFrontSprite::Start() {
    UpdateShow();
}

void UIStoreFrontSprite::UpdateShow() {
    tv::LogInfo("UpdateShow");
    SetMarks({&Sprite_AK_1, &Sprite_AK_2, &Sprite_AK_3}, Level(2));
    SetMarks({&Sprite_M4_1, &Sprite_M4_2, &Sprite_M4_3}, Level(3));
    SetMarks({&Sprite_Deagle_1, &Sprite_Deagle_2, &Sprite_Deagle_3}, Level(1));
    SetMarks({&Sprite_Rifle_1, &Sprite_Rifle_2, &Sprite_Rifle_3}, Level(4));
}

void UIStoreFrontSprite::OnUpgrade(int32_t mtag) {
    tv::LogInfo("OnUpgrade");
    // Only an upgrade that opened the confirmation becomes the pending one; the not-enough-coins
    // notice leaves the one behind an open confirmation as it was.
    int price = UpgradePrice(mtag, Level(mtag));
    // A price of 0 means an unknown type or a weapon at the top level, neither of which may become
    // pending. A balance equal to the price is enough.
    if (price > 0 && UserDataKit::GetCoins() >= price) wType = mtag;
}

void UIStoreFrontSprite::OnVerifyOK() {
    int level = Level(wType);
    int cost = UpgradeCost(wType, level);
    // The level is read afresh above, so this also stops a confirmation with wType still 0 or with
    // the weapon already at level 3.
    if (cost <= 0) return;
    // The balance may have fallen since the confirmation opened: no coins, no level.
    if (UserDataKit::SubCoins(cost))
        UserDataKit::SetWeaponLevel(static_cast<UserDataKit::Weapon_Type>(wType), level + 1);
    UpdateShow();
}
