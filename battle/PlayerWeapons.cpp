/*
 * Keeps the ammunition of eight weapons and turns the soldier's fire status into shots. Update
 * drives it: keys select or reload, timers run down, a finished reload moves rounds into the clip,
 * and only then may FireOnce run. FireOnce spends a round and passes on to HitScan for rays,
 * pellets and the knife, or to Throw for projectiles. Clip and reserve belong to each weapon, but
 * the cooldown and reload timers are shared, so a switch has to reset them. Changes of weapon or
 * ammunition end in Report, which keeps the HUD in step.
 */
#include "battle/PlayerWeapons.h"

#include <algorithm>
#include <cmath>

#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "battle/WeaponHud.h"
#include "battle/enemyLogic.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(PlayerWeapons)
void PlayerWeapons::Describe(tv::TypeBuilder<PlayerWeapons>& t) {
    t.Field("rocket", &PlayerWeapons::rocket)
        .Field("grenade", &PlayerWeapons::grenade)
        .Field("tracer", &PlayerWeapons::tracer)
        .Field("bloodSplash", &PlayerWeapons::bloodSplash)
        .Field("current", &PlayerWeapons::current)
        .Method("SwitchWeapon", &PlayerWeapons::SwitchWeapon)
        .Method("SelectWeapon", &PlayerWeapons::SelectWeapon)
        .Method("Reload", &PlayerWeapons::Reload)
        .Method("RefillAll", &PlayerWeapons::RefillAll)
        .Method("FireOnce", &PlayerWeapons::FireOnce);
}

namespace {
// A weapon starts with a full clip on top of a full reserve, so the Deagle begins with 7 + 42 = 49
// rounds.
BattleWeapon Make(std::string name, BattleWeapon::Kind kind, int32_t damage, float interval, float range,
                  float spread, int32_t pellets, int32_t clipSize, int32_t reserve, float reload) {
    BattleWeapon w;
    w.name = std::move(name);
    w.kind = kind;
    w.damage = damage;
    w.interval = interval;
    w.range = range;
    w.spread = spread;
    w.pellets = pellets;
    w.clipSize = clipSize;
    w.maxReserve = reserve;
    w.reloadSeconds = reload;
    w.clip = clipSize;
    w.reserve = reserve;
    return w;
}

// A direction turned off `dir` by up to `degrees` at random.
tv::Vector3 Spread(tv::Vector3 dir, float degrees) {
    if (degrees <= 0) return dir;
    tv::Random& r = tv::GameRandom();
    // The random pitch and yaw are applied in the shot's own frame, before the look rotation, so
    // the scatter is the same whichever way the soldier faces.
    tv::Quaternion q = tv::Quaternion::Euler(r.Range(-degrees, degrees), r.Range(-degrees, degrees), 0);
    tv::Quaternion look = tv::Quaternion::LookRotation(dir);
    return (look * q) * tv::Vector3::Forward();
}

void CallHud(const char* method, const std::string& arg) {
    if (WeaponHud* hud = WeaponHud::mInstance.get()) hud->gameObject()->SendMessage(method, tv::Value(arg));
}
}  // namespace

void PlayerWeapons::Awake() {
    mInstance = this;
    using K = BattleWeapon;
    // The order is part of the controls: key "1" picks index 0 and SwitchWeapon steps through the
    // list as written. DamageOf compares these names, so renaming one there or here alone loses
    // its upgrades.
    weapons = {
        Make("Deagle", K::Ray, 34, 0.32f, 90, 0.6f, 1, 7, 42, 1.3f),
        Make("MP5KA4", K::Ray, 15, 0.085f, 70, 1.6f, 1, 30, 150, 1.9f),
        Make("STW-25", K::Ray, 21, 0.11f, 90, 1.0f, 1, 30, 120, 2.1f),
        Make("M87T", K::Pellets, 13, 0.8f, 30, 4.5f, 8, 6, 36, 2.4f),
        Make("Blaser R93", K::Ray, 95, 1.25f, 200, 0.05f, 1, 5, 25, 2.6f),
        Make("RPG", K::Rocket, 0, 1.2f, 0, 0.3f, 1, 1, 5, 2.0f),
        Make("M67", K::Grenade, 0, 1.0f, 0, 0, 1, 1, 4, 0.6f),
        Make("BallisticKnife", K::Melee, 55, 0.45f, 2.2f, 0, 1, 0, 0, 0),
    };
}

void PlayerWeapons::Start() {
    ShowModels();
    Report();
}

void PlayerWeapons::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

int32_t PlayerWeapons::DamageOf(const BattleWeapon& w) const {
    using T = UserDataKit::Weapon_Type;
    T type = T::Nil;
    if (w.name == "Deagle") type = T::Deagle;
    if (w.name == "MP5KA4") type = T::AK;
    if (w.name == "STW-25") type = T::M4;
    if (w.name == "M87T") type = T::Rifle;
    // Weapons outside the four names above have no stored level and keep their table damage.
    if (type == T::Nil) return w.damage;
    // Each stored level above the first adds 15 %.
    int level = std::clamp(UserDataKit::GetWeaponLevel(type), 1, 20);
    // A Deagle at level 3 does 34 * 1.3 = 44.2, rounded to 44. A stored level of 0 counts as 1.
    return static_cast<int32_t>(std::lround(w.damage * (1 + 0.15 * (level - 1))));
}

void PlayerWeapons::ShowModels() {
    BattleWeapon* w = Current();
    if (!w) return;
    // The soldier holds the model of the weapon in hand; models live under the view.
    struct Model {
        const char* path;
        bool shown;
    } models[] = {{"LookObject/Main Camera/WeaponModel",
                   w->kind == BattleWeapon::Ray || w->kind == BattleWeapon::Pellets},
                  {"LookObject/Main Camera/RpgHolder", w->kind == BattleWeapon::Rocket},
                  {"LookObject/Main Camera/GrenadeHolder", w->kind == BattleWeapon::Grenade}};
    // The knife matches none of the three entries, so it hides them all; a path that isn't found
    // is skipped.
    for (const Model& m : models)
        if (tv::Transform* t = transform()->Find(m.path)) t->gameObject()->SetActive(m.shown);
}

void PlayerWeapons::Report() {
    BattleWeapon* w = Current();
    if (!w) return;
    CallHud("receiveGunName", w->name);
    if (w->kind == BattleWeapon::Melee)
        CallHud("receiveBullets", "NA");
    else
        CallHud("receiveBullets", std::to_string(w->clip) + " | " + std::to_string(w->reserve));
}

void PlayerWeapons::SelectWeapon(int32_t index) {
    // Picking the weapon already in hand does nothing, so it can neither cancel a reload nor
    // shorten the cooldown.
    if (index < 0 || index >= static_cast<int>(weapons.size()) || index == current) return;
    current = index;
    // A reload cut off here loses no ammunition, because rounds move only when the timer ends.
    reloading_ = 0;
    cooldown_ = 0.25f;  // drawing the weapon
    ShowModels();
    Report();
}

void PlayerWeapons::SwitchWeapon() {
    SelectWeapon((current + 1) % static_cast<int>(weapons.size()));
}

void PlayerWeapons::Reload() {
    BattleWeapon* w = Current();
    // A call during a reload is ignored, so pressing the key again doesn't restart the wait. This
    // method only starts the timer; Update moves the rounds.
    if (!w || w->kind == BattleWeapon::Melee || reloading_ > 0 || w->clip >= w->clipSize || w->reserve <= 0)
        return;
    reloading_ = w->reloadSeconds;
}

void PlayerWeapons::RefillAll() {
    // Clips stay as they are. If the one in hand is empty, Update starts a reload by itself now
    // that there is a reserve.
    for (BattleWeapon& w : weapons) w.reserve = w.maxReserve;
    Report();
}

void PlayerWeapons::Update() {
    float dt = tv::GameTime().deltaTime();
    Game* game = Game::mInstance.get();
    // Returning before the timers freezes cooldown and reload for as long as the battle is paused.
    if (game && game->PauseState) return;
    const tv::Input& in = tv::Input::Current();
    static constexpr const char* kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    for (int i = 0; i < 8; ++i)
        if (in.GetKeyDown(kKeys[i])) SelectWeapon(i);
    if (in.GetKeyDown("q")) SwitchWeapon();
    if (in.GetKeyDown("r")) Reload();

    cooldown_ = std::max(0.0f, cooldown_ - dt);
    // The subtraction sits inside the condition so that the crosshair is reset once, in the frame
    // where the timer crosses zero.
    if (hitMark_ > 0 && (hitMark_ -= dt) <= 0)
        if (tv::GameObject* cross = tv::Find("Crosshair"))
            if (auto* l = cross->GetComponent<tv::UILabel>()) l->color = {1, 1, 1, 0.9f};
    // Fetched after the keys, so a switch made in this frame already applies below.
    BattleWeapon* w = Current();
    if (!w) return;
    if (reloading_ > 0) {
        reloading_ -= dt;
        if (reloading_ <= 0) {
            reloading_ = 0;
            // A short reserve gives a partial clip: with 3 of 30 loaded and 20 in reserve, 20 are
            // taken, leaving 23 and 0.
            int32_t take = std::min(w->clipSize - w->clip, w->reserve);
            w->clip += take;
            w->reserve -= take;
            Report();
        }
        return;
    }
    // An empty clip reloads without a key press. With no reserve either, the code goes on, and
    // FireOnce returns without a shot.
    if (w->kind != BattleWeapon::Melee && w->clip <= 0 && w->reserve > 0) {
        Reload();
        return;
    }
    PlayerLogic* p = PlayerLogic::mInstance.get();
    // This check comes after the reload code, so a reload still finishes while the soldier is
    // dead.
    if (!p || p->bDied) return;
    bool firing = p->mStatus == PlayerStatus::fire || p->mStatus == PlayerStatus::knifeFire;
    if (firing && cooldown_ <= 0) FireOnce();
}

void PlayerWeapons::FireOnce() {
    BattleWeapon* w = Current();
    if (!w) return;
    if (w->kind != BattleWeapon::Melee) {
        // An empty clip stops the shot before the cooldown starts; the knife skips this and spends
        // nothing.
        if (w->clip <= 0) return;
        --w->clip;
    }
    cooldown_ = w->interval;
    if (w->kind != BattleWeapon::Melee && w->kind != BattleWeapon::Grenade)
        if (tv::Transform* audio = transform()->Find("GunAudio"))
            if (auto* src = audio->gameObject()->GetComponent<tv::AudioSource>()) src->PlayOneShot(src->clip);
    switch (w->kind) {
        case BattleWeapon::Ray:
        case BattleWeapon::Pellets:
        case BattleWeapon::Melee:
            // Each pellet is a separate ray with its own scatter, so an M87T at level 1 does at
            // most 8 * 13 = 104.
            for (int i = 0; i < w->pellets; ++i) HitScan(*w, DamageOf(*w));
            break;
        case BattleWeapon::Rocket:
        case BattleWeapon::Grenade:
            Throw(*w);
            break;
    }
    Report();
}

void PlayerWeapons::HitScan(const BattleWeapon& w, int32_t damage) {
    tv::Camera* cam = tv::Camera::main();
    tv::Transform* eye = cam ? cam->transform() : transform();
    tv::Vector3 dir = Spread(eye->forward(), w.spread);
    tv::Vector3 from = eye->position();
    tv::Vector3 end = from + dir * w.range;
    for (const tv::RaycastHit& hit : tv::Physics::RaycastAll(from, dir, w.range)) {
        tv::Collider* c = hit.collider;
        // Triggers and the player's own colliders are passed over. The first other entry takes the
        // shot and the loop ends there, so a ray never hurts two targets.
        if (c->isTrigger() || hit.gameObject->CompareTag("Player")) continue;
        end = hit.point;
        if (hit.gameObject->CompareTag("EnemyTag")) {
            if (auto* bot = hit.gameObject->GetComponentInParent<enemyLogic>()) {
                if (bloodSplash) tv::Instantiate(bloodSplash, hit.point, tv::Quaternion::Identity());
                MarkHit();
                // Health before the hit is kept so that shooting a bot that is already down adds
                // no further kill.
                int32_t before = bot->blood;
                bot->ReceiveDamage(damage);
                // The player's own kills count for the battle's record.
                if (before > 0 && bot->blood <= 0)
                    if (Game* g = Game::mInstance.get()) g->AddIKill();
            } else {
                // A remote soldier of the team battle reports the hit to its own device.
                hit.gameObject->SendMessageUpwards("OnDamaged", tv::Value(static_cast<int>(damage)));
            }
        }
        break;
    }
    if (tracer && w.kind != BattleWeapon::Melee) {
        tv::Vector3 start = from + dir * 0.8f;
        // The streak is placed by its centre and stretched along z: a hit 10 units away gives a
        // start at 0.8, a length of 9.2 and a centre at 5.4.
        tv::Vector3 mid = (start + end) * 0.5f;
        float len = tv::Distance(start, end);
        if (tv::GameObject* t = tv::Instantiate(tracer, mid, tv::Quaternion::LookRotation(dir))) {
            t->transform()->SetLocalScale({0.03f, 0.03f, len});
            tv::Destroy(t, 0.05f);
        }
    }
}

void PlayerWeapons::MarkHit() {
    // Each new hit restarts the time; Update counts it down and restores the colour.
    hitMark_ = 0.12f;
    if (tv::GameObject* cross = tv::Find("Crosshair"))
        if (auto* l = cross->GetComponent<tv::UILabel>()) l->color = {1, 0.2f, 0.15f, 1};
}

void PlayerWeapons::Throw(const BattleWeapon& w) {
    tv::Camera* cam = tv::Camera::main();
    tv::Transform* eye = cam ? cam->transform() : transform();
    tv::Vector3 dir = Spread(eye->forward(), w.spread);
    const tv::TemplateRef& t = w.kind == BattleWeapon::Rocket ? rocket : grenade;
    // Without a template nothing is launched, yet the round is spent and the effect message below
    // still goes out.
    if (t) tv::Instantiate(t, eye->position() + dir * 1.0f, tv::Quaternion::LookRotation(dir));
    // The launcher or the grenade model hides until the next round is ready.
    int32_t left = w.clip + w.reserve + 1;
    // The count includes the round just fired, which FireOnce has already taken from the clip: the
    // first rocket of a full RPG sends 0 + 5 + 1 = 6.
    if (PlayerLogic* p = PlayerLogic::mInstance.get())
        p->gameObject()->SendMessage(w.kind == BattleWeapon::Rocket ? "RPGLanucherEffect" : "GrenadeEffect",
                                     tv::Value(left));
}
