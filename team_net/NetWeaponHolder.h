#pragma once
// The weapon holder of a remote soldier's avatar ("WeaponManager"): shows the weapon of the slot it
// is told and flashes the muzzle on "FireOnline". Shots are only shown: their damage is dealt on the
// shooter's own device. It keeps the soldier's id from "SetMyTag" for anything it may fire.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class NetWeaponHolder : public tv::Component {
    TV_COMPONENT(NetWeaponHolder)
public:
    // One model per slot 0..7; missing slots show nothing.
    std::vector<tv::Ref<tv::GameObject>> weapons;
    // Shown briefly on each shot.
    tv::Ref<tv::GameObject> muzzleFlash;
    float fireInterval = 0.12f;  // seconds between shown shots
    float flashTime = 0.05f;
    std::string myTag;
    std::array<int32_t, 4> gunLevels{1, 1, 1, 1};
    int32_t curSlot = 0;

    void Start() override;
    void Update() override;
    void SetMyTag(const std::string& id);
    void SetGunLv(const std::string& levels);
    void SwitchWeaponOnline(int slot);
    void FireOnline();

    int shotsShown() const { return shots_; }

private:
    void Show(int slot);
    double lastShot_ = -1e9;
    double flashUntil_ = -1;
    int shots_ = 0;
};
