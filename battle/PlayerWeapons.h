#pragma once
// The soldier's weapons: eight guns by name with clips, reserve, reload and switching. Guns fire by
// ray from the view's centre, the RPG and the grenade by projectile. Each reports its name and
// ammunition to the weapon HUD by name and fires while the soldier's status says so.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

struct BattleWeapon {
    std::string name;
    enum Kind { Ray, Pellets, Rocket, Grenade, Melee } kind = Ray;
    int32_t damage = 20;    // per ray or pellet, before upgrades
    float interval = 0.2f;  // seconds between shots
    float range = 80;
    float spread = 0.5f;  // degrees
    int32_t pellets = 1;
    int32_t clipSize = 10;
    int32_t maxReserve = 60;
    float reloadSeconds = 1.5f;
    int32_t clip = 0, reserve = 0;
};

class PlayerWeapons : public tv::Component {
    TV_COMPONENT(PlayerWeapons)
public:
    static inline thread_local tv::Ref<PlayerWeapons> mInstance;

    tv::TemplateRef rocket;  // projectiles of the RPG and the grenade
    tv::TemplateRef grenade;
    tv::TemplateRef tracer;       // a short-lived streak along a shot
    tv::TemplateRef bloodSplash;  // left where a shot hits a bot (tagged "BloodTag", cleared by the battle)
    int32_t current = 0;
    std::vector<BattleWeapon> weapons;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SwitchWeapon();  // the next weapon
    void SelectWeapon(int32_t index);
    void Reload();
    // Fills every reserve (an ammunition pick-up).
    void RefillAll();
    // Damage of one hit of this weapon with the stored upgrade level.
    int32_t DamageOf(const BattleWeapon& w) const;
    BattleWeapon* Current() {
        return current >= 0 && current < static_cast<int>(weapons.size()) ? &weapons[current] : nullptr;
    }
    // One shot now, whatever the cadence (the autopilot and tests).
    void FireOnce();

private:
    void Report();
    void ShowModels();
    void HitScan(const BattleWeapon& w, int32_t damage);
    // The crosshair turns red for a moment when a shot lands.
    void MarkHit();
    void Throw(const BattleWeapon& w);
    float cooldown_ = 0;
    float reloading_ = 0;
    float hitMark_ = 0;
};
