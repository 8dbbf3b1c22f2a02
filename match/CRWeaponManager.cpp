/*
 * Holds the list of items in the player's hands and activates one while putting the other away.
 * Awake hides them all and takes out the one at index; Update then refreshes SelectedWeapon, marks
 * the player's prop slots and answers a switch request from CRInput. CRWeaponPickUp also edits
 * allWeapons, index and SelectedWeapon directly, so these three must be changed together.
 */
#include "match/CRWeaponManager.h"

#include "match/CRInput.h"
#include "match/CRPlayer.h"
#include "match/CRWeaponScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRWeaponManager)
void CRWeaponManager::Describe(tv::TypeBuilder<CRWeaponManager>& t) {
    t.Field("allWeapons", &CRWeaponManager::allWeapons)
        .Field("SwitchTime", &CRWeaponManager::SwitchTime)
        .Field("SelectedWeapon", &CRWeaponManager::SelectedWeapon)
        .Field("index", &CRWeaponManager::index)
        .Field("takeInAudio", &CRWeaponManager::takeInAudio)
        .Field("defaultPrimaryWeap", &CRWeaponManager::defaultPrimaryWeap)
        .Field("defaultSecondaryWeap", &CRWeaponManager::defaultSecondaryWeap)
        .Field("canSwitch", &CRWeaponManager::canSwitch)
        .Field("cam", &CRWeaponManager::cam)
        .Field("UIRoot", &CRWeaponManager::UIRoot)
        .Field("playerDieFlag", &CRWeaponManager::playerDieFlag)
        .Field("iconName", &CRWeaponManager::iconName)
        .Field("m_Props", &CRWeaponManager::m_Props)
        .Method("PlayerDie", &CRWeaponManager::PlayerDie)
        .Method("PlayerRebirth", &CRWeaponManager::PlayerRebirth);
}

void CRWeaponManager::Awake() {
    m_Props = {};
    // The list can name items that are not direct children, so both sets are switched off before
    // one item is taken out.
    for (tv::Transform* child : transform()->children()) child->gameObject()->SetActive(false);
    for (auto& w : allWeapons)
        if (CRWeaponScript* item = w.get()) item->gameObject()->SetActive(false);
    if (index >= 0 && index < static_cast<int>(allWeapons.size())) TakeFirstWeapon(allWeapons[index].get());
    UIRoot = tv::Find("UIRoot");
}

void CRWeaponManager::PlayTakeIn() {
    if (takeInAudio.empty()) return;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>()) source->PlayOneShot(takeInAudio);
}

void CRWeaponManager::TakeFirstWeapon(CRWeaponScript* nextWeapon) {
    PlayTakeIn();
    if (nextWeapon) {
        nextWeapon->gameObject()->SetActive(true);
        nextWeapon->gameObject()->SendMessage("selectWeapon");
    }
    canSwitch = true;
}

// The current item gets deselectWeapon while its object is still active, and the next gets
// selectWeapon only after its object is activated. Either may be null. index and SelectedWeapon
// are not touched here, so the caller has to set them.
void CRWeaponManager::SwitchWeapons(CRWeaponScript* currentWeapon, CRWeaponScript* nextWeapon) {
    canSwitch = false;
    if (currentWeapon && currentWeapon->gameObject()->activeSelf())
        currentWeapon->gameObject()->SendMessage("deselectWeapon");
    PlayTakeIn();
    if (currentWeapon) currentWeapon->gameObject()->SetActive(false);
    if (nextWeapon) {
        nextWeapon->gameObject()->SetActive(true);
        nextWeapon->gameObject()->SendMessage("selectWeapon");
    }
    canSwitch = true;
}

void CRWeaponManager::KeepOnlyFirstWeapon() {
    if (allWeapons.empty()) return;
    CRWeaponScript* held = (index >= 0 && index < static_cast<int>(allWeapons.size())) ? allWeapons[index].get() : nullptr;
    if (held != allWeapons[0].get()) SwitchWeapons(held, allWeapons[0].get());
    // Removing an entry from the list does not hide its object, so this must come before the
    // resize. A repeated entry for the first item is skipped, or the hand itself would be hidden.
    for (size_t i = 1; i < allWeapons.size(); ++i)
        if (CRWeaponScript* w = allWeapons[i].get(); w && w != allWeapons[0].get()) w->gameObject()->SetActive(false);
    allWeapons.resize(1);
    index = 0;
    SelectedWeapon = allWeapons[0];
}

void CRWeaponManager::Update() {
    // While time is stopped nothing switches, and a raised m_bSwitch stays up for later.
    if (tv::GameTime().timeScale() < 0.01f) return;
    if (index < 0 || index >= static_cast<int>(allWeapons.size())) return;
    SelectedWeapon = allWeapons[index];
    CRWeaponScript* held = SelectedWeapon.get();

    if (CRPlayer* player = CRPlayer::mInstance.get()) {
        // Both cases yield a temporary string, which the reference keeps alive to the end of the
        // block.
        const std::string& name = held ? held->weaponName : std::string();
        // A partial match: "sword" marks a slot whose icon is "sword_2". The empty name is ruled
        // out because find would report it in every string.
        for (CRSTProp& slot : player->m_STProps)
            slot.PropSelected = !name.empty() && name != "hand" && slot.PropIconName.find(name) != std::string::npos;
    }

    CRInput* input = CRInput::mInstance.get();
    if (allWeapons.size() < 2 || !canSwitch || playerDieFlag || !input || !input->m_bSwitch) return;
    input->m_bSwitch = false;
    iconName = input->m_PropIconName;
    // Cuts from the last underscore on: "sword_2" becomes "sword", and a name without one stays
    // whole.
    if (auto cut = iconName.rfind('_'); cut != std::string::npos) iconName.resize(cut);
    for (size_t i = 0; i < allWeapons.size(); ++i) {
        CRWeaponScript* w = allWeapons[i].get();
        if (!w || w->weaponName != iconName) continue;
        if (static_cast<int>(i) != index) SwitchWeapons(allWeapons[index].get(), w);
        // Set right after the switch, because the loop goes on and a later item of the same name
        // would use index to find the one to put away. Tapping the button of the held item
        // switches nothing.
        index = static_cast<int>(i);
    }
}
