/*
 * Runs the soldier's cycle of damage, death and respawn. The damage methods only lower blood;
 * Update later notices that it is spent, takes a life, and either starts the respawn routine or
 * ends the battle. bDied links the two sides: Update sets it, respawn clears it, and damage is
 * ignored in between. Once over_ is set, Update no longer handles deaths. The game mode and the
 * network link decide the spawn places, the kill credit and the coins.
 */
#include "battle/PlayerLogic.h"

#include <charconv>

#include "battle/BattleNetLink.h"
#include "battle/BattleUtil.h"
#include "battle/Game.h"
#include "battle/WeaponHud.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(PlayerLogic)
void PlayerLogic::Describe(tv::TypeBuilder<PlayerLogic>& t) {
    t.Field("PeopleNum", &PlayerLogic::PeopleNum)
        .Field("blood", &PlayerLogic::blood)
        .Field("lastDateTime", &PlayerLogic::lastDateTime)
        .Field("killedNum", &PlayerLogic::killedNum)
        .Field("deadNum", &PlayerLogic::deadNum)
        .Field("go", &PlayerLogic::go)
        .Field("bDied", &PlayerLogic::bDied)
        .Field("goDied", &PlayerLogic::goDied)
        .Field("mStatus", &PlayerLogic::mStatus)
        .Field("audioEnemyDie", &PlayerLogic::audioEnemyDie)
        .Field("audioBulletHit", &PlayerLogic::audioBulletHit)
        .Field("mWeaponType", &PlayerLogic::mWeaponType)
        .Field("mFirePointPos", &PlayerLogic::mFirePointPos)
        .Method("PlayerDamage", &PlayerLogic::PlayerDamage)
        .Method("PlayerDamageOnline", &PlayerLogic::PlayerDamageOnline)
        .Method("PlayerDamageStrOnline", &PlayerLogic::PlayerDamageStrOnline)
        .Method("AddOneKill", &PlayerLogic::AddOneKill)
        .Method("addKilledNum", &PlayerLogic::addKilledNum)
        .Method("RandomPosition", &PlayerLogic::RandomPosition)
        .Routine("respawn", &PlayerLogic::respawn);
}

namespace {
BattleMode Mode() {
    // Without a Game object the battle counts as Kill mode, so callers need no null check.
    Game* g = Game::mInstance.get();
    return g ? g->gameMode : BattleMode::Kill;
}

bool ParseDamage(std::string_view s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it can't use, so the end check rejects "12abc", and
    // ec catches overflow. "-5" does parse; the range check in the callers refuses it.
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

void PlayerLogic::Awake() {
    mInstance = this;
    PeopleNum = 10;
    blood = 100;
    killedNum = 0;
    go = tv::Find("Seconds");
    SetCountdownText("");
    bDied = false;
    lastDateTime = tv::GameTime().time();
    audioEnemyDie = tv::Find("EnemyDieAudio");
    audioBulletHit = tv::Find("BulletHitAudio");
    goDied = tv::Find("IsDied");
    battle::ShowRenderer(goDied.get(), false);
    mStatus = PlayerStatus::idle;
    mFirePointPos = {};
}

void PlayerLogic::Start() {
    RandomPosition();
}

void PlayerLogic::OnDestroy() {
    // Another soldier may have registered itself since, so the pointer is cleared only if it is
    // still this one.
    if (mInstance == this) mInstance = nullptr;
}

void PlayerLogic::MoveToSpawn(int n) {
    tv::GameObject* spawn = tv::Find("Spawn_" + std::to_string(n));
    if (!spawn) return;
    transform()->SetPosition(spawn->transform()->position());
}

void PlayerLogic::RandomPosition() {
    // The bounds are inclusive. In the local-network battle team 1 gets places 1 to 2, and anyone
    // else, also without a link, 3 to 4. Team mode uses 1 to 2, other modes 1 to 5.
    int lo = 1, hi = 5;
    BattleMode mode = Mode();
    if (mode == BattleMode::LocalOnline) {
        BattleNetLink* link = BattleNetLink::Current();
        if (link && link->MyTeam() == 1)
            hi = 2;
        else
            lo = 3, hi = 4;
    } else if (mode == BattleMode::Team) {
        hi = 2;
    }
    MoveToSpawn(tv::GameRandom().RangeInclusive(lo, hi));
}

void PlayerLogic::Update() {
    BattleMode mode = Mode();
    // Refilled before the death branch below, so a death here takes the count from 10 to 9 at most
    // and lives never run out in this mode.
    if (mode == BattleMode::LocalOnline) PeopleNum = 10;
    if (over_) return;
    // Checked ahead of the death branch, so the end of the round also wins over a respawn
    // countdown in progress.
    if (BattleNetLink* link = BattleNetLink::Current(); link && link->RoundOver()) {
        EndBattle("when the round's time ran out");
        // A worldwide room keeps the clock it ran down, so another round there would end at once.
        if (link->MultiplayerMode() == 1) HideRestart();
        return;
    }
    if (bDied) {
        UpdateCountdown();
    } else if (blood <= 0) {
        battle::PlaySource(audioEnemyDie.get());
        blood = 0;
        bDied = true;
        battle::ShowRenderer(goDied.get(), true);
        deadNum = battle::SaturatingAdd(deadNum, 1);
        PeopleNum -= 1;
        // The test is below zero, not at zero: the tenth death takes the count from 1 to 0 and
        // still respawns, the eleventh reaches -1.
        if (PeopleNum < 0) {
            PeopleNum = 0;
            mStatus = PlayerStatus::dead;
            return EndBattle("after " + std::to_string(deadNum) + " deaths");
        }
        StartCoroutine(respawn(5), "respawn");
        lastDateTime = tv::GameTime().time();
        UpdateCountdown();
    }
    if (WeaponHud* hud = WeaponHud::mInstance.get()) mWeaponType = battle::WeaponTypeFromName(hud->curWeapon);
}

void PlayerLogic::EndBattle(const std::string& why) {
    over_ = true;
    // Bots stop fighting behind the game-over panel.
    if (Game* g = Game::mInstance.get()) g->PauseState = true;
    if (UIMenuDirectorExt* ext = UIMenuDirectorExt::mInstance.get()) ext->gameObject()->SendMessage("GameOverEvent");
    tv::LogInfo("battle over " + why);
}

void PlayerLogic::HideRestart() {
    UIMenuDirector* d = UIMenuDirector::mInstance.get();
    tv::GameObject* panel = d ? d->PanelObject(PanelTag::GameOverPanel) : nullptr;
    if (!panel) return;
    // Only direct children of the panel are searched, and the button must carry exactly this name.
    for (tv::Transform* child : panel->transform()->children())
        if (child->gameObject()->name() == "Image Button(Restart)") child->gameObject()->SetActive(false);
}

void PlayerLogic::SetCountdownText(const std::string& text) {
    if (tv::GameObject* label = go.get())
        if (auto* l = label->GetComponent<tv::UILabel>()) l->SetText(text);
}

void PlayerLogic::UpdateCountdown() {
    // The cast drops the fraction, so 0.9 s after death shows "5", 4.2 s shows "1", and from 5 s
    // on the label is empty.
    auto s = static_cast<int64_t>(tv::GameTime().time() - lastDateTime);
    SetCountdownText(s >= 0 && s <= 4 ? std::to_string(5 - s) : "");
}

tv::Routine PlayerLogic::respawn(float seconds) {
    mStatus = PlayerStatus::dead;
    co_await tv::WaitSeconds{seconds};
    if (Mode() == BattleMode::LocalOnline)
        RandomPosition();
    else
        MoveToSpawn(tv::GameRandom().RangeInclusive(1, 5));
    mStatus = PlayerStatus::idle;
    // Blood has to be full by the time Update sees bDied cleared, or it would count a second death
    // at once. No wait lies between these lines, so Update can't run in the middle.
    blood = 100;
    bDied = false;
    battle::ShowRenderer(goDied.get(), false);
    SetCountdownText("");
}

tv::Routine PlayerLogic::bloodFlash() {
    tv::GameObject* overlay = tv::Find("PlayerBlood");
    if (!overlay) co_return;
    battle::ShowRenderer(overlay, true);
    // The overlay may be destroyed during the wait, so a Ref is held across it rather than the raw
    // pointer.
    tv::Ref<tv::GameObject> keep = overlay;
    co_await tv::WaitSeconds{0.12f};
    battle::ShowRenderer(keep.get(), false);
}

void PlayerLogic::Hurt(int32_t damage) {
    // Several hits can land before Update handles the death, and the floor bounds their sum: from
    // 30, two hits of 1000 give -970 and then -1000 instead of -1970.
    blood = std::max(blood - damage, kMinBlood);
    battle::PlaySource(audioBulletHit.get());
    StartCoroutine(bloodFlash());
}

void PlayerLogic::PlayerDamage(int32_t damage) {
    if (bDied) return;
    if (damage < 0 || damage > kMaxDamage) {
        tv::LogWarning("PlayerDamage: refused " + std::to_string(damage) + " (0..1000)");
        return;
    }
    Hurt(damage);
}

void PlayerLogic::PlayerDamageOnline(const std::string& damageS) {
    int32_t d = 0;
    if (!ParseDamage(damageS, d)) return;
    PlayerDamage(d);
}

void PlayerLogic::PlayerDamageStrOnline(const std::string& damageInfo) {
    // "7@25" splits into attacker "7" and damage 25. The split is at the first '@', so "7@2@5"
    // leaves "2@5", which ParseDamage rejects.
    auto at = damageInfo.find('@');
    if (at == std::string::npos) return;
    std::string attacker = damageInfo.substr(0, at);
    int32_t damage = 0;
    if (!ParseDamage(std::string_view(damageInfo).substr(at + 1), damage)) return;
    if (Mode() != BattleMode::LocalOnline) {
        PlayerDamage(damage);
        return;
    }
    if (damage < 0 || damage > kMaxDamage) return;
    BattleNetLink* link = BattleNetLink::Current();
    if (bDied || (link && link->CheckIfInOneTeam(attacker))) return;
    // The old value makes sure that only the hit crossing zero earns the kill: from 20, a hit of
    // 30 gives -10 and is credited, while a second one starts at -10 and is not.
    int32_t before = blood;
    blood = std::max(blood - damage, kMinBlood);
    // Credit goes only through a session; without one nobody else hears of the kill.
    if (before > 0 && blood <= 0 && link)
        link->SendMessageToPeer(attacker, "ExampleCharacter", "AddOneKill", link->MyId(), false);
    battle::PlaySource(audioBulletHit.get());
    StartCoroutine(bloodFlash());
}

// The victim's PlayerDamageStrOnline sends this call to the attacker, passing the victim's own id.
// The kill therefore counts for this soldier, even without a link, but the broadcast and the coins
// need one.
void PlayerLogic::AddOneKill(const std::string& killTargetId) {
    if (BattleNetLink* link = BattleNetLink::Current()) {
        link->BroadcastKillEventMessageOnline(killTargetId);
        if (link->MultiplayerMode() == 0) {
            link->LocalMultiplayerKillDataAdd(1);
            UserDataKit::AddCoins(2);
        } else if (link->MultiplayerMode() == 1) {
            link->WorldwideMultiplayerKillDataAdd(1);
            UserDataKit::AddCoins(3);
        }
    }
    addKilledNum();
}

void PlayerLogic::addKilledNum() {
    killedNum = battle::SaturatingAdd(killedNum, 1);
}

void PlayerLogic::GetMyFirePointPosOnline(tv::Vector3 pos) {
    mFirePointPos = pos;
}
