/*
 * Runs a first-person item from press to hit. LateUpdate takes the shared press flag and sends it
 * to the active kind: the melee kinds go through Swing, the bow through bowFIre and bowOneShot,
 * and both paths end in Strike, which casts one ray and turns the hit into a damage message or a
 * box-opening event. Awake must find the camera and the aim object before Start reads them, and
 * firePointSetup must run before Strike, because it sets the point where the ray starts. Swings
 * are paced by lastShot and arrows by nextFireTime, both in engine time.
 */
#include "match/CRWeaponScript.h"

#include <algorithm>
#include <cmath>

#include "match/CRFieldAccess.h"
#include "match/CRInput.h"
#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRSynEvent.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "profile/Growth.h"

// The club, hand, ladder, valve and bomb settings are Sword records too, so a key changed here
// changes for all six melee kinds.
void CRWeaponScript::Sword::DescribeRecord(tv::RecordBuilder<Sword>& b) {
    b.Field("bullet", &Sword::bullet)
        .Field("fireSound", &Sword::fireSound)
        .Field("fireRate", &Sword::fireRate)
        .Field("delayTime", &Sword::delayTime)
        .Field("damage", &Sword::damage);
}
void CRWeaponScript::Bow::DescribeRecord(tv::RecordBuilder<Bow>& b) {
    b.Field("fireSound", &Bow::fireSound)
        .Field("reloadSound", &Bow::reloadSound)
        .Field("initialSpeed", &Bow::initialSpeed)
        .Field("shotDelay", &Bow::shotDelay)
        .Field("waitBeforeReload", &Bow::waitBeforeReload)
        .Field("reloadTime", &Bow::reloadTime)
        .Field("ammoCount", &Bow::ammoCount)
        .Field("damage", &Bow::damage);
}
void CRWeaponScript::CRAimVariable::DescribeRecord(tv::RecordBuilder<CRAimVariable>& b) {
    b.Field("aimPosition", &CRAimVariable::aimPosition)
        .Field("smoothTime", &CRAimVariable::smoothTime)
        .Field("toFov", &CRAimVariable::toFov)
        .Field("aimBobbingAmount", &CRAimVariable::aimBobbingAmount)
        .Field("playAnimation", &CRAimVariable::playAnimation);
}
void CRWeaponScript::CRRotationReal::DescribeRecord(tv::RecordBuilder<CRRotationReal>& b) {
    b.Field("RotationAmplitude", &CRRotationReal::RotationAmplitude).Field("smooth", &CRRotationReal::smooth);
}
void CRWeaponScript::CRSmoothMov::DescribeRecord(tv::RecordBuilder<CRSmoothMov>& b) {
    b.Field("maxAmount", &CRSmoothMov::maxAmount).Field("Smooth", &CRSmoothMov::Smooth);
}
void CRWeaponScript::CRcameraRecoil::DescribeRecord(tv::RecordBuilder<CRcameraRecoil>& b) {
    b.Field("recoilPower", &CRcameraRecoil::recoilPower)
        .Field("shakeAmount", &CRcameraRecoil::shakeAmount)
        .Field("smooth", &CRcameraRecoil::smooth);
}

TV_DEFINE_COMPONENT(CRWeaponScript)
void CRWeaponScript::Describe(tv::TypeBuilder<CRWeaponScript>& t) {
    // Each name is tied to its member by hand, so a new member is registered only once it gets its
    // own entry here. The working values firePoint_ and lastSent_ have none.
    t.Field("aimed", &CRWeaponScript::aimed)
        .Field("fire", &CRWeaponScript::fire)
        .Field("canAim", &CRWeaponScript::canAim)
        .Field("isReload", &CRWeaponScript::isReload)
        .Field("noBullets", &CRWeaponScript::noBullets)
        .Field("Recoil", &CRWeaponScript::Recoil)
        .Field("canFire", &CRWeaponScript::canFire)
        .Field("singleFire", &CRWeaponScript::singleFire)
        .Field("player", &CRWeaponScript::player)
        .Field("controller", &CRWeaponScript::controller)
        .Field("cam", &CRWeaponScript::cam)
        .Field("mainCamera", &CRWeaponScript::mainCamera)
        .Field("defaultBobbingAmount", &CRWeaponScript::defaultBobbingAmount)
        .Field("managerObject", &CRWeaponScript::managerObject)
        .Field("WeaponType", &CRWeaponScript::WeaponType)
        .Field("weaponName", &CRWeaponScript::weaponName)
        .Field("playerDieFlag", &CRWeaponScript::playerDieFlag)
        .Field("goDirection", &CRWeaponScript::goDirection)
        .Field("Aim", &CRWeaponScript::Aim)
        .Field("defaultFov", &CRWeaponScript::defaultFov)
        .Field("defaultPosition", &CRWeaponScript::defaultPosition)
        .Field("currentFov", &CRWeaponScript::currentFov)
        .Field("currentPosition", &CRWeaponScript::currentPosition)
        .Field("firePoint", &CRWeaponScript::firePoint)
        .Field("nextFireTime", &CRWeaponScript::nextFireTime)
        .Field("lastShot", &CRWeaponScript::lastShot)
        .Field("sword", &CRWeaponScript::sword)
        .Field("Attack", &CRWeaponScript::Attack)
        .Field("bow", &CRWeaponScript::bow)
        .Field("arrow", &CRWeaponScript::arrow)
        .Field("bowAttack", &CRWeaponScript::bowAttack)
        .Field("arrowLabel", &CRWeaponScript::arrowLabel)
        .Field("club", &CRWeaponScript::club)
        .Field("hand", &CRWeaponScript::hand)
        .Field("ladder", &CRWeaponScript::ladder)
        .Field("valve", &CRWeaponScript::valve)
        .Field("bomb", &CRWeaponScript::bomb)
        .Field("copToRobberDamageRate", &CRWeaponScript::copToRobberDamageRate)
        .Field("robberToRobberDamageRate", &CRWeaponScript::robberToRobberDamageRate)
        .Field("robberToCopDamageRate", &CRWeaponScript::robberToCopDamageRate)
        .Field("RotRealism", &CRWeaponScript::RotRealism)
        .Field("currentAnglex", &CRWeaponScript::currentAnglex)
        .Field("currentAngley", &CRWeaponScript::currentAngley)
        .Field("m", &CRWeaponScript::m)
        .Field("SmoothMovement", &CRWeaponScript::SmoothMovement)
        .Field("DefaultPos", &CRWeaponScript::DefaultPos)
        .Field("CameraRecoil", &CRWeaponScript::CameraRecoil)
        .Field("camDefaultRotation", &CRWeaponScript::camDefaultRotation)
        .Field("camPos", &CRWeaponScript::camPos)
        .Field("attackAnimation", &CRWeaponScript::attackAnimation)
        .Method("selectWeapon", &CRWeaponScript::selectWeapon)
        .Method("deselectWeapon", &CRWeaponScript::deselectWeapon)
        .Method("PlayerDie", &CRWeaponScript::PlayerDie)
        .Method("PlayerRebirth", &CRWeaponScript::PlayerRebirth)
        .Method("swordAwake", &CRWeaponScript::swordAwake)
        .Method("bowAwake", &CRWeaponScript::bowAwake)
        .Method("clubAwake", &CRWeaponScript::clubAwake)
        .Method("handAwake", &CRWeaponScript::handAwake)
        .Method("ladderAwake", &CRWeaponScript::ladderAwake)
        .Method("valveAwake", &CRWeaponScript::valveAwake)
        .Method("bombAwake", &CRWeaponScript::bombAwake)
        .Routine("initArrow", &CRWeaponScript::initArrow);
}

namespace {
using W = CRWeaponScript::weaponType;
// How far each kind's ray goes, in world units. The bow's arrow hits by the same kind of ray, only
// a longer one.
constexpr float kSwordReach = 3.5f, kClubReach = 2.5f, kHandReach = 1.5f, kLadderReach = 2.5f;
constexpr float kValveReach = 2, kBombReach = 2, kBowReach = 30;
constexpr int kPropBoxLayer = 18;

float Now() {
    return static_cast<float>(tv::GameTime().time());
}
// A threshold instead of a test for exactly zero, so a time scale that is merely close to zero
// also counts as paused.
bool Paused() {
    return tv::GameTime().timeScale() < 0.01f;
}
// Without a local player the answer is false, so Strike then uses the robber's rates.
bool LocalIsCop() {
    CRPlayer* p = CRPlayer::mInstance.get();
    return p && p->m_Playertype == CRPlayerType::PlayerCop;
}
}  // namespace

int32_t CRWeaponScript::HandheldStatusOf(std::string_view name) {
    static constexpr std::string_view kNames[] = {"hand", "club", "sword", "bow", "ladder", "valve", "bomb"};
    // Starts at 1 because "hand" shares its result, 0, with unknown names. The position in kNames
    // is the returned number, so reordering the array changes what other devices read from the
    // player record.
    for (int i = 1; i < 7; ++i)
        if (name == kNames[i]) return i;
    return 0;
}

// Must follow the sums in Strike and damageOnline: rate first, then the extra point, then
// truncation. The bonus kinds here have to be the ones that pass pirateBonus as true. The point is
// counted whatever the current theme is, so this is an upper bound and not the damage of a given
// hit.
float CRWeaponScript::MaxHit() const {
    float damage = 0;
    bool bonus = false;
    switch (WeaponType) {
        case W::SWORD: damage = sword.damage, bonus = true; break;
        case W::BOW: damage = bow.damage, bonus = true; break;
        case W::CLUB: damage = club.damage, bonus = true; break;
        case W::HAND: damage = hand.damage; break;
        case W::LADDER: damage = ladder.damage; break;
        case W::VALVE: damage = valve.damage; break;
        case W::BOMB: damage = bomb.damage; break;
    }
    // With the default rates the largest is 1, so the default club gives 40 * 1 + 1 = 41 and the
    // hand, which has no bonus, 20.
    const float rate = std::max({copToRobberDamageRate, robberToRobberDamageRate, robberToCopDamageRate});
    return std::trunc(std::max(0.0f, damage * rate + (bonus ? 1.0f : 0.0f)));
}

// Being static, it reads no item's settings: 60 * 1 + 1 = 61. It has to be changed by hand when
// the sword's default damage, the largest default rate or the bonus changes.
float CRWeaponScript::DefaultMaxHit() {
    return 61;  // the default sword at the full rate, plus the pirate point
}

void CRWeaponScript::Awake() {
    player = tv::FindWithTag("Player");
    if (tv::GameObject* p = player.get()) controller = p->GetComponent<tv::CharacterController>();
    mainCamera = tv::Find("Main Camera");
    if (tv::GameObject* c = mainCamera.get()) cam = c->GetComponent<tv::Camera>();
    goDirection = tv::Find("ExampleCharacter/LookObject/Main Camera/Weapon Camera/Direction");
}

void CRWeaponScript::Start() {
    // The animation sits on a child of the item. When the path or the component is missing,
    // attackAnimation stays empty and the later Play calls are skipped.
    if (tv::Transform* h = transform()->Find("handother1/handright1"))
        if ((attackAnimation = h->gameObject()->GetComponent<tv::Animation>())) attackAnimation->Play("Idle_1");
    // These values are taken once, before play moves anything, as the resting state of the camera
    // and the item.
    if (tv::GameObject* c = mainCamera.get()) camDefaultRotation = c->transform()->localRotation();
    if (tv::Camera* c = cam.get()) defaultFov = c->fieldOfView;
    defaultPosition = transform()->localPosition();
    if (tv::GameObject* label = tv::Find("arrowAmount"))
        if ((arrowLabel = label->GetComponent<tv::UILabel>())) arrowLabel->SetEnabled(false);
    canAim = WeaponType == W::BOW;
    canFire = true;
}

void CRWeaponScript::Update() {
    if (Paused()) return;
    if (tv::UILabel* label = arrowLabel.get()) {
        const bool isBow = WeaponType == W::BOW;
        label->SetEnabled(isBow);
        if (isBow) {
            // The text is compared before it is set, so the label is touched only when the count
            // has changed.
            const std::string text = std::to_string(bow.ammoCount) + " | 100";
            if (label->text() != text) label->SetText(text);
        }
    }
    // canFire is not tested here because bowFIre tests it. Both ways of shooting share
    // nextFireTime, so using them together does not raise the rate.
    if (WeaponType == W::BOW && fire && !isReload) bowFIre();
}

// Runs after the Update calls of the frame, so a press raised in any of them is handled in the
// same frame. While the game is paused or the player is dead the flag is left as it is.
void CRWeaponScript::LateUpdate() {
    CRInput* input = CRInput::mInstance.get();
    if (Paused() || !input || !input->m_bFire || playerDieFlag) return;
    if (!canFire || isReload) {
        // A press made while the item may not fire is dropped, not saved up for later.
        input->m_bFire = false;
        return;
    }
    switch (WeaponType) {
        case W::SWORD: swordOneShot(); break;
        case W::BOW: bowFIre(); break;
        case W::CLUB: clubOneShot(); break;
        case W::HAND: handOneShot(); break;
        case W::LADDER: ladderOneShot(); break;
        case W::VALVE: valveOneShot(); break;
        case W::BOMB: bombOneShot(); break;
    }
    // Cleared whether or not the item struck, so one press gives at most one attempt. A press that
    // comes before the interval is over is lost.
    input->m_bFire = false;
}

void CRWeaponScript::swordOneShot() {
    Swing(sword, kSwordReach, "Attack_1", true);
}
void CRWeaponScript::clubOneShot() {
    Swing(club, kClubReach, "Attack_1", true);
}
void CRWeaponScript::handOneShot() {
    Swing(hand, kHandReach, "Attack", false);
}
void CRWeaponScript::ladderOneShot() {
    Swing(ladder, kLadderReach, "Attack_1", false);
}
void CRWeaponScript::valveOneShot() {
    Swing(valve, kValveReach, "Attack_1", false);
}
void CRWeaponScript::bombOneShot() {
    Swing(bomb, kBombReach, "Attack_1", false);
}

void CRWeaponScript::Swing(const Sword& kind, float reach, const char* clip, bool pirateBonus) {
    const float now = Now();
    if (now - lastShot < kind.fireRate) return;
    // Has to come before Strike, which would otherwise cast from where the camera stood at the
    // previous attack.
    firePointSetup();
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>(); source && !Attack.empty())
        source->PlayOneShot(Attack);
    if (tv::Animation* anim = attackAnimation.get()) anim->Play(clip);
    Strike(kind.damage, reach, pirateBonus);
    // Set after a miss as well, so hitting nothing still costs the full interval.
    lastShot = now;
}

// Casts one ray and acts on the one object it reports. The tags decide the rate: a cop does
// nothing to another cop, while a robber does hurt other robbers at a lower rate. The tag only
// picks the sum; the id to send to comes from the target's CRPlayerInfo, and without that
// component nothing is sent.
void CRWeaponScript::Strike(float damage, float reach, bool pirateBonus) {
    tv::GameObject* aim = goDirection.get();
    const tv::Vector3 from = firePoint ? firePoint->position() : firePoint_;
    const tv::Vector3 dir = aim ? aim->transform()->forward() : transform()->forward();
    tv::RaycastHit hit;
    if (!tv::Physics::Raycast(from, dir, reach, hit) || !hit.gameObject) return;
    tv::GameObject* target = hit.gameObject;
    const bool cop = LocalIsCop();
    // A negative value means that no damage applies. Zero is a valid result and is still sent.
    float dealt = -1;
    if (target->CompareTag("Cop")) {
        if (!cop) dealt = damage * robberToCopDamageRate;
    } else if (target->CompareTag("Robber")) {
        dealt = damage * (cop ? copToRobberDamageRate : robberToRobberDamageRate);
    }
    if (dealt >= 0) {
        // Added after the rate, so the point is not scaled down: a robber's club on a robber deals
        // 40 * 0.5 + 1 = 21.
        if (pirateBonus && GrowthManagerKit::GetCurTheme() == static_cast<int>(CRThemeType::ThemePirate)) dealt += 1;
        if (auto* info = target->GetComponent<CRPlayerInfo>()) damageOnline(info->mId, dealt);
    }
    // The prop box is the prison world's; its number is the field PropBoxID of its component.
    if (target->layer() == kPropBoxLayer)
        for (const auto& c : target->components())
            if (auto id = crfield::Get(c.get(), "PropBoxID"); id && id->is_number_integer()) {
                // Any component with an integer field of that name will do, and the break keeps
                // one strike to a single open event.
                CRSynEvent::GenProbBoxOpenEvent(id->get<int32_t>());
                break;
            }
}

// Without a camera the last start point is kept. A fire point given by the scene is moved along
// with firePoint_, and initArrow later launches the arrow from it.
void CRWeaponScript::firePointSetup() {
    tv::Camera* c = cam.get();
    if (!c) return;
    firePoint_ = c->ScreenCenterOnNearPlane();
    if (tv::Transform* fp = firePoint.get()) fp->SetPosition(firePoint_);
}

// Sends only to the player who was hit, as the sender's id, "@" and the whole number. The fraction
// is cut off: the bomb between robbers, 25 * 0.5 = 12.5, arrives as 12. Without a manager or an
// own player record nothing is sent and lastSent_ keeps its earlier value.
void CRWeaponScript::damageOnline(const std::string& id, float floatdamage) {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (!mgr || !mgr->myPlayerInfo) return;
    const int n = static_cast<int>(std::trunc(floatdamage));
    lastSent_ = {id, n};
    mgr->sendMessageToPeersAdapt({id}, "ExampleCharacter", "DamageToPlayerStrOnline",
                                 mgr->myPlayerInfo->mId + "@" + std::to_string(n), false);
}

// Paces the bow by the time of the next allowed shot. After a shot that sets nextFireTime to
// 10.48, a call at 10.2 s does nothing, while one at 10.6 s shoots and moves it to 10.98.
void CRWeaponScript::bowFIre() {
    if (bow.ammoCount == 0 || !canFire) return;
    const float now = Now();
    if (bow.reloadTime <= 0) {
        // No interval to pace the shots: one per press.
        bowOneShot();
        return;
    }
    // After a long rest the old time lies far back, and the loop would shoot once for every missed
    // interval. Pulling it up to one frame ago leaves a single shot, as long as the frame is
    // shorter than reloadTime.
    if (nextFireTime < now - bow.reloadTime) nextFireTime = now - tv::GameTime().deltaTime();
    while (nextFireTime < now && bow.ammoCount > 0) {
        bowOneShot();
        nextFireTime += bow.reloadTime;
    }
}

// The hit is settled at once by the ray; the arrow that appears 0.3 s later is launched separately
// and gets no damage value here.
void CRWeaponScript::bowOneShot() {
    // shotDelay decides where the reload goes: before the shot when it is positive, after it when
    // it is zero.
    if (bow.shotDelay > 0) bowReload();
    if (tv::Animation* anim = attackAnimation.get()) anim->Play("BowAttack");
    StartCoroutine(initArrow(0.3f), "initArrow");
    firePointSetup();
    Strike(bow.damage, kBowReach, true);
    lastShot = Now();
    // Practice before the door opens costs no arrows.
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (mgr && mgr->mEDoorOpenOrClose == 1) --bow.ammoCount;
    // Read after the count went down, so the last arrow is not followed by a reload.
    if (bow.shotDelay == 0 && bow.ammoCount > 0) bowReload();
}

// Ends aiming and plays the sound, all within the call. The wait between shots comes from
// nextFireTime in bowFIre.
void CRWeaponScript::bowReload() {
    isReload = true;
    aimed = false;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>(); source && !bow.reloadSound.empty())
        source->PlayOneShot(bow.reloadSound);
    isReload = false;
}

// Position and direction are read after the wait, so the arrow leaves from where the item is at
// launch and not where it was at the press.
tv::Routine CRWeaponScript::initArrow(float time) {
    co_await tv::WaitSeconds{time};
    if (!arrow) co_return;
    tv::Transform* from = firePoint ? firePoint.get() : transform();
    tv::GameObject* shot = tv::Instantiate(arrow, from->position(), from->rotation());
    if (!shot) co_return;
    if (auto* body = shot->GetComponent<tv::Rigidbody>())
        body->SetVelocity(transform()->rotation() * tv::Vector3{0, 0, bow.initialSpeed});
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>(); source && !bowAttack.empty())
        source->PlayOneShot(bowAttack);
    // At the default speed of 20 the arrow covers about 10 units in this half second, less than
    // the 30 that the ray reaches.
    tv::Destroy(shot, 0.5f);
}

// Leaves canAim alone. Since deselectWeapon clears it, bowAwake is what gives aiming back to the
// bow.
void CRWeaponScript::selectWeapon() {
    canFire = true;
    aimed = false;
}

// With canFire false, LateUpdate drops presses for this item until selectWeapon or one of the
// Awake-named methods allows firing again.
void CRWeaponScript::deselectWeapon() {
    aimed = canFire = canAim = isReload = false;
}
