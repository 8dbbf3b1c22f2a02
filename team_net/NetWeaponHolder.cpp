/*
 * Shows a remote soldier's weapon and shots from calls received by method name. A slot switch
 * toggles which model is active, and a shot lights the muzzle flash, plays the sound and sets an
 * end time that Update compares with the game clock to put the flash out. The soldier's tag and
 * gun levels are stored and not used further here.
 */
#include "team_net/NetWeaponHolder.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"

TV_DEFINE_COMPONENT(NetWeaponHolder)
void NetWeaponHolder::Describe(tv::TypeBuilder<NetWeaponHolder>& t) {
    t.Field("weapons", &NetWeaponHolder::weapons)
        .Field("muzzleFlash", &NetWeaponHolder::muzzleFlash)
        .Field("fireInterval", &NetWeaponHolder::fireInterval)
        .Field("flashTime", &NetWeaponHolder::flashTime)
        .Field("myTag", &NetWeaponHolder::myTag)
        .Field("gunLevels", &NetWeaponHolder::gunLevels)
        .Field("curSlot", &NetWeaponHolder::curSlot)
        .Method("SetMyTag", &NetWeaponHolder::SetMyTag)
        .Method("SetGunLv", &NetWeaponHolder::SetGunLv)
        .Method("SwitchWeaponOnline", &NetWeaponHolder::SwitchWeaponOnline)
        .Method("FireOnline", &NetWeaponHolder::FireOnline);
}

void NetWeaponHolder::Start() {
    // Start goes to Show directly because SwitchWeaponOnline ignores a slot equal to curSlot.
    Show(curSlot);
    if (tv::GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
}

void NetWeaponHolder::Update() {
    // A negative flashUntil_ means no flash is waiting to be put out.
    if (flashUntil_ >= 0 && tv::GameTime().time() >= flashUntil_) {
        if (tv::GameObject* flash = muzzleFlash.get()) flash->SetActive(false);
        flashUntil_ = -1;
    }
}

void NetWeaponHolder::SetMyTag(const std::string& id) {
    // An empty tag would make this avatar's blasts hurt the local soldier as if they were its own.
    if (id.empty()) return;
    myTag = id;
}

void NetWeaponHolder::SetGunLv(const std::string& levels) {
    auto parts = tv::Split(levels, '_');
    if (parts.size() != gunLevels.size()) return;
    // The levels are collected here first, so "2_x_1_1" leaves gunLevels as it was instead of half
    // updated.
    std::array<int32_t, 4> read{};
    for (size_t i = 0; i < parts.size(); ++i) {
        auto v = tv::ParseInt32(parts[i]);
        if (!v) return;
        read[i] = *v;
    }
    gunLevels = read;
}

void NetWeaponHolder::SwitchWeaponOnline(int slot) {
    if (slot == curSlot || slot < 0 || slot > 7) return;
    Show(slot);
}

void NetWeaponHolder::Show(int slot) {
    curSlot = slot;
    for (size_t i = 0; i < weapons.size(); ++i)
        if (tv::GameObject* w = weapons[i].get()) w->SetActive(static_cast<int>(i) == slot);
}

void NetWeaponHolder::FireOnline() {
    const double now = tv::GameTime().time();
    // lastShot_ starts far in the past, so the first call passes. With an interval of 0.12, calls
    // at 0.00, 0.05 and 0.13 seconds show two shots.
    if (now - lastShot_ < fireInterval) return;
    lastShot_ = now;
    ++shots_;
    if (tv::GameObject* flash = muzzleFlash.get()) {
        flash->SetActive(true);
        flashUntil_ = now + flashTime;
    }
    if (auto* sound = gameObject()->GetComponent<tv::AudioSource>()) sound->Play();
}
