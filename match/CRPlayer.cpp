/*
 * Drives one player through a round. Init resets the state and publishes mInstance; each Update
 * then measures falls, regenerates health, checks for death, and either copies the state into
 * CRPlayerInfo or handles the death before it looks at the round time. Hits arrive through
 * DamageFrom, which only lowers m_Blood and leaves the death decision to a later Update. m_STProps
 * holds the prop counts, and m_Propslist is derived from it.
 */
#include "match/CRPlayer.h"

#include <algorithm>
#include <cmath>

#include "frontend/UIMenuDirectorExt.h"
#include "match/CRFieldAccess.h"
#include "match/CRGame.h"
#include "match/CRHitText.h"
#include "match/CRJoyStickController.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/RenderComponents.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRPlayer)
void CRPlayer::Describe(tv::TypeBuilder<CRPlayer>& t) {
    // Update reaches UpdateCamera, DisplayCopPortalButton and BombCountDown by these strings
    // through CallMethod, so an entry renamed here has to be renamed there too.
    t.Field("m_Playertype", &CRPlayer::m_Playertype)
        .Field("m_Lifestate", &CRPlayer::m_Lifestate)
        .Field("m_Blood", &CRPlayer::m_Blood)
        .Field("m_TimeCount", &CRPlayer::m_TimeCount)
        .Field("m_STProps", &CRPlayer::m_STProps)
        .Field("m_STPropsOther", &CRPlayer::m_STPropsOther)
        .Field("m_Propslist", &CRPlayer::m_Propslist)
        .Field("mPlayerInfo", &CRPlayer::mPlayerInfo)
        .Field("goweaponmanager", &CRPlayer::goweaponmanager)
        .Field("RobberCopDieVoice", &CRPlayer::RobberCopDieVoice)
        .Field("BeAttackedAudio", &CRPlayer::BeAttackedAudio)
        .Field("controller", &CRPlayer::controller)
        .Field("lastFallTime", &CRPlayer::lastFallTime)
        .Field("lastHeightPosition", &CRPlayer::lastHeightPosition)
        .Field("m_ThemeType", &CRPlayer::m_ThemeType)
        .Field("m_SprintNum", &CRPlayer::m_SprintNum)
        .Field("m_RestoreSprintNumTime", &CRPlayer::m_RestoreSprintNumTime)
        .Field("m_CaptainReady", &CRPlayer::m_CaptainReady)
        .Field("m_PilotReady", &CRPlayer::m_PilotReady)
        .Field("m_BombRegion", &CRPlayer::m_BombRegion)
        .Field("m_BombTimeCount", &CRPlayer::m_BombTimeCount)
        .Field("m_CopPortalPosition", &CRPlayer::m_CopPortalPosition)
        .Field("m_BloodScreenEffect", &CRPlayer::m_BloodScreenEffect)
        .Field("m_DisplayCopPortalButton", &CRPlayer::m_DisplayCopPortalButton)
        .Field("m_ChangeCamera", &CRPlayer::m_ChangeCamera)
        .Field("falling", &CRPlayer::falling)
        .Method("InitProp", &CRPlayer::InitProp)
        .Method("PreInitProp", &CRPlayer::PreInitProp)
        .Method("DamageToPlayerStrOnline", &CRPlayer::DamageToPlayerStrOnline)
        .Method("PickUpOneProp", &CRPlayer::PickUpOneProp)
        .Method("DamageToPlayer", &CRPlayer::DamageToPlayer)
        .Method("InitBlood", &CRPlayer::InitBlood)
        .Method("UnInit", &CRPlayer::UnInit)
        .Method("AddOneKill", &CRPlayer::AddOneKill)
        .Method("UpdateSprintNum", &CRPlayer::UpdateSprintNum)
        .Method("HandleBomb", &CRPlayer::HandleBomb)
        .Method("InstallBomb", &CRPlayer::InstallBomb)
        .Method("UninstallBomb", &CRPlayer::UninstallBomb)
        .Method("BombCountDown", &CRPlayer::BombCountDown)
        .Method("UpdateCamera", &CRPlayer::UpdateCamera)
        .Method("DisplayDriveBoatAnimation", &CRPlayer::DisplayDriveBoatAnimation)
        .Method("DisplayJailDestoryAnimation", &CRPlayer::DisplayJailDestoryAnimation)
        .Method("DisplayCopPortalButton", &CRPlayer::DisplayCopPortalButton)
        .Method("GotoPortalHouse", &CRPlayer::GotoPortalHouse)
        .Routine("RemoveBloodScreenEffect", &CRPlayer::RemoveBloodScreenEffect);
}

namespace {
constexpr int kMaxHealth = 100;
constexpr int kDamageLimit = 1000;  // no hit or fall costs more, and health stops at its negative
// Vertical speed, negative downwards: only frames faster than this count as a fast fall.
constexpr float kFastFall = -9;
constexpr float kFallGrace = 0.5f;
constexpr float kFallCostPerSecond = 110;
// Frame times add up in floats: a fall of exactly half a second must not cost 55 by rounding.
constexpr float kTimeSlack = 1e-4f;

CRMultiplayerManager* Manager() {
    return CRMultiplayerManager::mInstance.get();
}
bool MatchInGame() {
    CRGame* game = CRGame::mInstance.get();
    return game && game->m_Gamestate == CRGameState::InGame;
}
// Without a manager this gives 255, the value WirteToPlayerInfo takes as "roles not settled yet";
// DamageFrom needs 1, so hits do not count then either.
int DoorState() {
    CRMultiplayerManager* mgr = Manager();
    return mgr ? mgr->mEDoorOpenOrClose : 255;
}
float Now() {
    return static_cast<float>(tv::GameTime().time());
}
}  // namespace

void CRPlayer::Init() {
    mInstance = this;
    mPlayerInfo = gameObject()->GetComponent<CRPlayerInfo>();
    m_Playertype = CRPlayerType::PlayerRobber;
    m_Lifestate = CRLifeState::Live;
    m_STPropsOther = {};
    m_Propslist.clear();
    // Has to come before PreInitProp, which builds the themed icon names from it.
    m_ThemeType = GrowthManagerKit::GetCurTheme();
    PreInitProp();
    m_Blood = kMaxHealth;
    m_TimeCount = 0;
    m_BombTimeCount = 0;
    controller = gameObject()->GetComponent<tv::CharacterController>();
    // Falls are timed from here, so a player who spawns in the air is measured from the spawn and
    // not from time 0.
    lastFallTime = Now();
    lastHeightPosition = transform()->position().y;
    falling = false;
    m_SprintNum = 0;
    m_RestoreSprintNumTime = 0;
    m_CaptainReady = false;
    m_PilotReady = false;
    if (tv::GameObject* go = tv::Find("SpawnPosition/CopPortalPosition/CopPortalHousePosition"))
        m_CopPortalPosition = go->transform()->position();
    if (tv::GameObject* go = tv::Find("MainScene/BloodScreenEffect"))
        m_BloodScreenEffect = go->GetComponent<tv::ScreenImage>();
    m_DisplayCopPortalButton = false;
    m_ChangeCamera = false;
}

void CRPlayer::OnDestroy() {
    // Clears the shared reference only if it still points here, so a newer player that has already
    // taken it over is kept.
    if (mInstance == this) mInstance = nullptr;
}

// Gives everyone the hand only, since the role is not settled at this point.
void CRPlayer::PreInitProp() {
    WriteProps(false);
}

// Reads m_Playertype, so call it after the role is settled; called earlier, a cop would get the
// robber's table without sword and bow.
void CRPlayer::InitProp() {
    WriteProps(m_Playertype == CRPlayerType::PlayerCop);
    // A new round starts with the bare hand: the pick-up's kind flags and the hands follow the table.
    if (tv::Component* pickUp = gameObject()->GetComponent("CRWeaponPickUp"))
        for (const char* flag : {"swordFlag", "bowFlag", "clubFlag", "ladderFlag", "handFlag", "valveFlag", "bombFlag"})
            crfield::Set(pickUp, flag, false);
    if (tv::GameObject* go = tv::Find("LookObject/Main Camera/Weapon Camera/WeaponManager"))
        if (auto* hands = go->GetComponent<CRWeaponManager>()) hands->KeepOnlyFirstWeapon();
}

// Overwrites every slot, so props picked up before are lost, and then rebuilds the list to match.
void CRPlayer::WriteProps(bool cop) {
    const std::string theme = std::to_string(m_ThemeType);
    // The index becomes proptype, so this order must follow CRPropType. It differs from the order
    // of the item names in CRMillorPlayerWeaponSelect.
    const char* const icons[WEAPONMAXNUM] = {"hand", "club_", "sword_", "bow_", "ladder", "valve", "bomb"};
    for (int i = 0; i < WEAPONMAXNUM; ++i) {
        CRSTProp& p = m_STProps[i];
        p.proptype = i;
        p.PropIconName = icons[i];
        // A trailing underscore marks an icon that varies by theme: with theme 2, "club_" becomes
        // "club_2" while "ladder" stays as it is.
        if (p.PropIconName.back() == '_') p.PropIconName += theme;
        p.PropSelected = false;
        p.PropNum = i == static_cast<int>(CRPropType::PropHand) ? 1 : 0;
    }
    if (cop) {
        m_STProps[static_cast<int>(CRPropType::PropSword)].PropNum = 1;
        m_STProps[static_cast<int>(CRPropType::PropBow)].PropNum = 1;
    }
    RebuildPropsList();
}

// Lists the held props in slot order; later changes go through SyncPropsList, which keeps the
// order of pick-up instead.
void CRPlayer::RebuildPropsList() {
    m_Propslist.clear();
    for (const CRSTProp& p : m_STProps)
        if (p.PropNum > 0 && p.PropIconName != "hand") m_Propslist.push_back(p);
}

// Brings m_Propslist in line with the table without reordering it. The icon name is the key, so
// two slots must not share one. A club going from 1 to 2 is updated in place; going to 0 removes
// it, and the next club is added at the end.
void CRPlayer::SyncPropsList() {
    for (const CRSTProp& slot : m_STProps) {
        auto it = std::find_if(m_Propslist.begin(), m_Propslist.end(),
                               [&](const CRSTProp& p) { return p.PropIconName == slot.PropIconName; });
        if (slot.PropNum < 1) {
            if (it != m_Propslist.end()) m_Propslist.erase(it);
        } else if (it != m_Propslist.end()) {
            *it = slot;
        } else if (slot.PropIconName != "hand") {
            m_Propslist.push_back(slot);
        }
    }
}

void CRPlayer::UnInit() {
    m_STProps = {};
    m_STPropsOther = {};
    m_Propslist.clear();
}

void CRPlayer::UpdateSprintNum() {
    // Grants one point once the timer has reached 3 and then restarts it from 0; time beyond 3 is
    // dropped, not carried over. The count stops at 100.
    if (m_RestoreSprintNumTime < 3) return;
    m_SprintNum = std::min(m_SprintNum + 1, 100);
    m_RestoreSprintNumTime = 0;
}

void CRPlayer::Update() {
    // Runs before the in-game check so that lastFallTime stays current; otherwise the first fast
    // fall of a match would be measured from a time long past.
    UpdateFallDamage();
    // The end-of-round rules of the portals, ship and bomb live with the prison world and are
    // reached by name, so a scene without them plays on.
    CallMethod("UpdateCamera");
    m_TimeCount += tv::GameTime().deltaTime();
    if (!MatchInGame()) return;

    // After death the list is no longer synchronised and keeps its last content.
    if (m_Lifestate == CRLifeState::Live) SyncPropsList();

    const bool fighter = m_Playertype == CRPlayerType::PlayerCop || m_Playertype == CRPlayerType::PlayerRobber;
    if (m_Lifestate == CRLifeState::Live && fighter) {
        // Death is decided before regeneration and is not taken back by it: a cop at 0 whose
        // second is up becomes Died, although m_Blood then rises to 12.
        if (m_Blood <= 0) m_Lifestate = CRLifeState::Died;
        if (m_TimeCount >= 1) {
            m_Blood += m_Playertype == CRPlayerType::PlayerCop ? kCopRegen : kRobberRegen;
            m_TimeCount = 0;
            // A cop at 95 would reach 107 and is cut back to 100.
            if (m_Blood >= kMaxHealth) m_Blood = kMaxHealth;
        }
    }

    // HandleDeath leaves the state at Null, so it runs for one frame and the record is written
    // again from the next one.
    if (m_Lifestate != CRLifeState::Died) WirteToPlayerInfo();
    else HandleDeath();

    CRMultiplayerManager* mgr = Manager();
    CRPlayerInfo* info = mPlayerInfo.get();
    // Stays true on later frames too; DecideResult ignores the repeats. Time running out gives a
    // robber 1, the same value a cop gets for dying, and everyone else 0.
    if (mgr && info && mgr->mGameRoundTimeRest < 0.01f) {
        info->mConnnectStatus = static_cast<int32_t>(CRConnectStatus::EndGame);
        DecideResult(m_Playertype == CRPlayerType::PlayerRobber ? 1 : 0);
    }

    CallMethod("DisplayCopPortalButton");
    CallMethod("BombCountDown");
}

void CRPlayer::DecideResult(int32_t winOrLose) {
    CRPlayerInfo* info = mPlayerInfo.get();
    // 255 means no result yet. The animation type is set only together with the result, so a later
    // call cannot change one without the other.
    if (!info || info->mWinOrLose != 255) return;
    info->mWinOrLose = winOrLose;
    info->mGameOverAnimationtType = static_cast<int32_t>(CRGameOverAnimationType::GameOverNormal);
}

void CRPlayer::HandleDeath() {
    // A dead robber is moved away and announced, but no result is written and the round goes on. A
    // dead cop gets result 1 and the EndGame status at once.
    if (m_Playertype == CRPlayerType::PlayerRobber) {
        if (UIMenuDirectorExt::mInstance) UIMenuDirectorExt::mInstance->CRGameOverEvent(2);
        if (tv::GameObject* dead = tv::Find("SpawnPosition/PositionDead"))
            transform()->SetPosition(dead->transform()->position());
        // Leaving Died here is what keeps the move, the sound and the broadcast from repeating
        // every frame.
        m_Lifestate = CRLifeState::Null;
        PlayOnce(RobberCopDieVoice);
        if (CRMultiplayerManager* mgr = Manager()) mgr->BroadcastMessageOnline(mgr->GetMyNickName() + " was killed!");
    } else {
        if (CRPlayerInfo* info = mPlayerInfo.get()) {
            DecideResult(1);
            info->mConnnectStatus = static_cast<int32_t>(CRConnectStatus::EndGame);
        }
        m_Lifestate = CRLifeState::Null;
        if (tv::GameObject* dead = tv::Find("SpawnPosition/PositionDeadCop"))
            transform()->SetPosition(dead->transform()->position());
        PlayOnce(RobberCopDieVoice);
    }
}

void CRPlayer::WirteToPlayerInfo() {
    CRPlayerInfo* info = mPlayerInfo.get();
    if (!info) return;
    info->mHp = m_Blood;
    info->mWeaponType = getWeaponType();
    // Once the player is no longer Live, mStatus is left alone, so this per-frame copy does not
    // mark a dead player Alive again.
    if (m_Lifestate == CRLifeState::Live) info->mStatus = static_cast<int32_t>(CRSurvivalStatus::Alive);
    info->mPosition = transform()->position();
    info->mBodyRotation = transform()->rotation();
    // The lobby team is only a preference until the server player is chosen.
    if (DoorState() != 255) {
        // From here on the record's team sets the role, overriding the robber default from Init;
        // any other team value leaves the role unchanged.
        if (info->mTeam == static_cast<int32_t>(CRTeamType::Cop)) m_Playertype = CRPlayerType::PlayerCop;
        else if (info->mTeam == static_cast<int32_t>(CRTeamType::Robber)) m_Playertype = CRPlayerType::PlayerRobber;
    }
    info->mActionStatus = getActionStatus();
    info->mThemeType = m_ThemeType;
    info->mCaptainReady = m_CaptainReady;
    info->mPilotReady = m_PilotReady;
}

int32_t CRPlayer::getWeaponType() {
    // The search by path runs only while the reference is empty; later frames reuse the object.
    // Any gap in the chain from object to held weapon gives 0.
    if (!goweaponmanager) goweaponmanager = tv::Find("LookObject/Main Camera/Weapon Camera/WeaponManager");
    tv::GameObject* go = goweaponmanager.get();
    CRWeaponManager* hands = go ? go->GetComponent<CRWeaponManager>() : nullptr;
    CRWeaponScript* held = hands ? hands->SelectedWeapon.get() : nullptr;
    return held ? CRWeaponScript::HandheldStatusOf(held->weaponName) : 0;
}

int32_t CRPlayer::getActionStatus() const {
    CRJoyStickController* move = CRJoyStickController::mInstance.get();
    if (!move) return 0;
    int s = static_cast<int>(move->actionState);
    // Values outside 1 to 18 are reported as 0, the same as having no movement controller.
    if (s < 1 || s > 18) return 0;
    if (s == static_cast<int>(playerActionState::beattack)) return 0;
    // beattack is reported as 0, and numbers from 6 up move down by one to close its gap: 5 stays
    // 5, 7 becomes 6 and 18 becomes 17. The results are distinct only while beattack is 6, since
    // otherwise 5 and 6 would both give 5.
    return s < 6 ? s : s - 1;
}

// Measures a fast fall and charges for it on the first frame after it. Fast frames return early
// and leave lastFallTime at the last slower frame, so the difference on landing is the length of
// the fall.
void CRPlayer::UpdateFallDamage() {
    const float now = Now();
    const float height = transform()->position().y;
    tv::CharacterController* cc = controller.get();
    const float vy = cc ? cc->velocity().y : 0;
    // An unchanged height ends the fall even if the controller still reports a high downward
    // speed.
    if (vy < kFastFall && height != lastHeightPosition) {
        lastHeightPosition = height;
        falling = true;
        return;
    }
    if (falling && lastFallTime >= 0) {
        const float d = now - lastFallTime;
        if (d > kFallGrace + kTimeSlack) {
            // A fall of 1 s costs 110 and kills from full health; 0.6 s costs 66. The slack stops
            // a product just below a whole number, such as 65.99995, from losing a point when the
            // cast drops the fraction.
            const float cost = std::clamp(d * kFallCostPerSecond + kTimeSlack, 0.0f, static_cast<float>(kDamageLimit));
            m_Blood = std::max(m_Blood - static_cast<int32_t>(cost), -kDamageLimit);
            PlayOnce(BeAttackedAudio);
        }
    }
    falling = false;
    lastFallTime = now;
    lastHeightPosition = height;
}

int32_t CRPlayer::MaxHitDamage() const {
    // The strongest item, times the strongest role factor, plus the pirate theme's point.
    float best = 0;
    // Computed anew on each call, so it follows the weapons under the player at that moment; if
    // none gives a positive maximum, the default is used.
    for (CRWeaponScript* w : gameObject()->GetComponentsInChildren<CRWeaponScript>(true)) best = std::max(best, w->MaxHit());
    if (best <= 0) best = CRWeaponScript::DefaultMaxHit();
    return std::min(static_cast<int32_t>(best), kDamageLimit);
}

// Checks a hit without changing the player; damage is written only when the result is true.
bool CRPlayer::AcceptHit(int32_t senderId, std::string_view damageInfo, int32_t& damage) const {
    auto hit = CRHitText::Parse(damageInfo);
    // The number in the text must match the sender that delivered it. Sender 0, which
    // DamageToPlayerStrOnline passes when there is no manager, is refused here.
    if (!hit || hit->attacker != senderId || senderId <= 0) return false;
    // A negative value would add health when subtracted, so it is refused like one above the
    // maximum.
    if (hit->damage < 0 || hit->damage > MaxHitDamage()) return false;
    // The attacker's role comes from the session manager's record of the sender, never from the message.
    const CRMultiplayerManager* mgr = Manager();
    if (!mgr) return false;
    const std::string id = std::to_string(senderId);
    const CRPlayerInfoRecord* theirs = nullptr;
    for (const CRPlayerInfoRecord& r : mgr->otherPlayersInfoList)
        if (r.mId == id) theirs = &r;
    if (!theirs) return false;
    // A robber's hit counts against either role, a cop's only against a robber; a cop hitting a
    // cop is refused.
    const bool robberHits = theirs->mTeam == static_cast<int32_t>(CRTeamType::Robber);
    const bool copHitsRobber =
        theirs->mTeam == static_cast<int32_t>(CRTeamType::Cop) && m_Playertype == CRPlayerType::PlayerRobber;
    if (!robberHits && !copHitsRobber) return false;
    damage = hit->damage;
    return true;
}

void CRPlayer::DamageToPlayerStrOnline(const std::string& damageInfo) {
    CRMultiplayerManager* mgr = Manager();
    DamageFrom(mgr ? mgr->RoutedSender() : 0, damageInfo);
}

void CRPlayer::DamageFrom(int32_t senderId, const std::string& damageInfo) {
    if (!MatchInGame()) return;
    int32_t damage = 0;
    if (!AcceptHit(senderId, damageInfo, damage)) {
        // Logs at most 64 characters, so a long message cannot flood the log.
        tv::CurrentLog().Info("DamageToPlayerStrOnline: refused " + damageInfo.substr(0, 64));
        return;
    }
    // A valid hit is dropped without a log line until the door state is 1.
    if (DoorState() != 1) return;
    m_Blood = std::max(m_Blood - damage, -kDamageLimit);
    PlayOnce(BeAttackedAudio);
    if (tv::ScreenImage* red = m_BloodScreenEffect.get()) {
        red->SetEnabled(true);
        StartCoroutine(RemoveBloodScreenEffect(), "RemoveBloodScreenEffect");
    }
}

tv::Routine CRPlayer::RemoveBloodScreenEffect() {
    co_await tv::WaitSeconds{0.1f};
    // The image is looked up again after the wait because it may have gone away in the meantime.
    if (tv::ScreenImage* red = m_BloodScreenEffect.get()) red->SetEnabled(false);
}

void CRPlayer::PickUpOneProp(const std::string& propType) {
    auto t = tv::ParseInt32(propType);
    if (!t || *t < 0 || *t >= WEAPONMAXNUM) return;
    // Changes only the count; the list follows at the next SyncPropsList. "3" raises the bow slot,
    // for example.
    m_STProps[*t].PropNum += 1;
    tv::CurrentLog().Info("PickUpOneProp: add one m_STProps ");
}

void CRPlayer::PlayOnce(const std::string& clip) {
    // No clip name, or no audio source on the object, just means no sound.
    if (clip.empty()) return;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>()) source->PlayOneShot(clip);
}
