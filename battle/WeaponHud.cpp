/*
 * Shows the ammunition text and weapon sprite that are reported to it as strings. Start finds the
 * two widgets by name, and the receive methods update them along with curWeapon and noClips. The
 * latest instance is reachable through mInstance from Awake until it is destroyed.
 */
#include "battle/WeaponHud.h"

#include "battle/BattleTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(WeaponHud)
void WeaponHud::Describe(tv::TypeBuilder<WeaponHud>& t) {
    t.Field("go", &WeaponHud::go)
        .Field("goGunName", &WeaponHud::goGunName)
        .Field("curWeapon", &WeaponHud::curWeapon)
        .Field("noClips", &WeaponHud::noClips)
        .Method("receiveBullets", &WeaponHud::receiveBullets)
        .Method("receiveGunName", &WeaponHud::receiveGunName);
}

void WeaponHud::Start() {
    if (tv::GameObject* label = tv::Find("Bullets")) go = label;
    if (tv::GameObject* bg = tv::Find("SwitchButtonBackground"))
        if (auto* s = bg->GetComponent<tv::UISprite>()) {
            goGunName = s;
            // Matches the initial value of curWeapon, so sprite and name agree before the first
            // report.
            s->SetSpriteName("Deagle");
        }
}

void WeaponHud::OnDestroy() {
    // A newer HUD may already have taken mInstance over in its Awake; the old one must not clear
    // that.
    if (mInstance == this) mInstance = nullptr;
}

void WeaponHud::receiveBullets(const std::string& strbullets) {
    if (tv::GameObject* label = go.get())
        if (auto* l = label->GetComponent<tv::UILabel>()) l->SetText(strbullets);
    // Set even when there is no label, so the flag follows the last reported text and not what is
    // on screen.
    noClips = battle::AmmoTextMeansEmpty(strbullets);
}

const char* WeaponHud::SpriteForWeapon(const std::string& n) {
    // Names must match exactly. Two weapons use a sprite of another name: "Blaser R93" shows "AWP"
    // and "STW-25" shows "M79".
    static constexpr std::pair<const char*, const char*> kSprites[] = {{"BallisticKnife", "BallisticKnife"},
                                                                       {"Blaser R93", "AWP"},
                                                                       {"M87T", "M87T"},
                                                                       {"M67", "M67"},
                                                                       {"STW-25", "M79"},
                                                                       {"RPG", "RPG"},
                                                                       {"Deagle", "Deagle"},
                                                                       {"MP5KA4", "MP5KA4"}};
    for (const auto& [name, sprite] : kSprites)
        if (n == name) return sprite;
    return nullptr;
}

void WeaponHud::receiveGunName(const std::string& strGunName) {
    curWeapon = strGunName;
    // An unknown name still changes curWeapon but leaves the previous sprite in place.
    if (const char* sprite = SpriteForWeapon(strGunName))
        if (tv::UISprite* s = goGunName.get()) s->SetSpriteName(sprite);
}
