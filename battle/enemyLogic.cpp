/*
 * Runs a bot from target choice to death. Awake and Start collect child transforms, sounds and the
 * fire-period table. Each Update then settles target by escape state and game mode, turns the
 * upper body and decides whether this frame fires a bullet. The two damage methods lower blood,
 * may switch the bot to escaping, and end in Die, after which Update does nothing. Other code
 * steers the choice through setAnotherTarget and GiveUpTarget, which share target and
 * bFindNewTarget with Update.
 */
#include "battle/enemyLogic.h"

#include "battle/BattleUtil.h"
#include "battle/BulletEnemy.h"
#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(enemyLogic)
void enemyLogic::Describe(tv::TypeBuilder<enemyLogic>& t) {
    t.Field("firePoint", &enemyLogic::firePoint)
        .Field("bullet", &enemyLogic::bullet)
        .Field("blood", &enemyLogic::blood)
        .Field("target", &enemyLogic::target)
        .Field("muzzleFlash", &enemyLogic::muzzleFlash)
        .Field("enemyAnimation", &enemyLogic::enemyAnimation)
        .Field("bDead", &enemyLogic::bDead)
        .Field("bEscape", &enemyLogic::bEscape)
        .Field("ctrl", &enemyLogic::ctrl)
        .Field("bTargetIsPlayer", &enemyLogic::bTargetIsPlayer)
        .Field("bFindNewTarget", &enemyLogic::bFindNewTarget)
        .Field("intRandomNum", &enemyLogic::intRandomNum)
        .Field("audioEnemyDie", &enemyLogic::audioEnemyDie)
        .Field("audioBulletHit", &enemyLogic::audioBulletHit)
        .Field("audioBotFire", &enemyLogic::audioBotFire)
        .Field("shootRate", &enemyLogic::shootRate)
        .Field("shootWallNum", &enemyLogic::shootWallNum)
        .Field("LauncherBullet", &enemyLogic::LauncherBullet)
        .Method("ReceiveDamage", &enemyLogic::ReceiveDamage)
        .Method("decreaseBlood", &enemyLogic::decreaseBlood)
        .Method("AddShootWallNum", &enemyLogic::AddShootWallNum)
        .Method("ResetShootWallNum", &enemyLogic::ResetShootWallNum);
}

namespace {
Game* TheGame() {
    return Game::mInstance.get();
}
bool TeamMode() {
    Game* g = TheGame();
    return g && g->gameMode == BattleMode::Team;
}
tv::Transform* PlayerAimPoint() {
    tv::GameObject* p = tv::Find("ExampleCharacter/PlayerPosition");
    return p ? p->transform() : nullptr;
}
tv::Transform* AimPointOf(tv::GameObject* go) {
    if (!go) return nullptr;
    return go->transform()->Find("TargetPosition");
}
tv::Animation* ClipsOf(const tv::Ref<tv::Transform>& t) {
    tv::Transform* tr = t.get();
    return tr ? tr->gameObject()->GetComponent<tv::Animation>() : nullptr;
}
// Row of the fire-period and damage tables by clone name; -1 for any other name.
int RowOf(const std::string& name) {
    static constexpr const char* kRows[] = {"Enemy1(Clone)", "Enemy2(Clone)", "Enemy3(Clone)",
                                            "Enemy4(Clone)", "Friend(Clone)", "Friend2(Clone)"};
    // Friend2 is index 5 but shares row 4 with Friend, because shootRate has five rows.
    for (int i = 0; i < 6; ++i)
        if (name == kRows[i]) return i == 5 ? 4 : i;
    return -1;
}
}  // namespace

void enemyLogic::Awake() {
    shootWallNum = 0;
    mInstance = this;
    audioEnemyDie = tv::Find("EnemyDieAudio");
    audioBulletHit = tv::Find("BulletHitAudio");
    if (tv::Transform* a = battle::Child(this, "Audio")) audioBotFire = a->gameObject();
    // Stays empty for other bots, which makes Fire skip hideRocket for them.
    if (name() == "Enemy4(Clone)") LauncherBullet = battle::Child(this, "EnemyAnimation/1_3/qiang_5_bullet");
    shootRate = {{{25, 31}, {22, 28}, {38, 41}, {57, 63}, {32, 50}}};
}

void enemyLogic::OnDestroy() {
    // Each new bot overwrites mInstance, so an older bot's end must not clear the newer one's
    // entry.
    if (mInstance == this) mInstance = nullptr;
}

bool enemyLogic::isFriend() const {
    return CompareTag("FriendTag");
}

void enemyLogic::PickOpponent() {
    if (!isFriend()) {
        auto n = static_cast<int>(tv::FindGameObjectsWithTag("FriendTag").size());
        // Nobody to pick from: keep the old pick.
        if (n > 0) intRandomNum = tv::GameRandom().RangeInclusive(0, n - 1);
        // One time in three the player replaces the index just drawn. Friends never draw the
        // player.
        if (tv::GameRandom().RangeInclusive(0, 2) == 0) intRandomNum = kPlayerPick;
    } else {
        auto n = static_cast<int>(tv::FindGameObjectsWithTag("EnemyTag").size());
        if (n > 0) intRandomNum = tv::GameRandom().RangeInclusive(0, n - 1);
    }
}

void enemyLogic::Start() {
    firePoint = battle::Child(this, "FirePoint");
    muzzleFlash = battle::Child(this, "FirePoint/MuzzleFlash");
    enemyAnimation = battle::Child(this, "EnemyAnimation");
    upperBody_ = battle::Child(this, "EnemyAnimation/1_3");
    blood = 100;
    if (TeamMode()) PickOpponent();
}

// Resolves the stored index against a freshly fetched list. As bots disappear the list shrinks:
// index 3 with three left is out of range, so a new pick is drawn and tried once. On failure
// target is left alone and false is returned.
bool enemyLogic::TeamTargetChoice() {
    auto pick = [&]() -> tv::Transform* {
        if (!isFriend() && intRandomNum == kPlayerPick) return PlayerAimPoint();
        auto list = tv::FindGameObjectsWithTag(isFriend() ? "EnemyTag" : "FriendTag");
        if (intRandomNum < 0 || intRandomNum >= static_cast<int>(list.size())) return nullptr;
        return AimPointOf(list[intRandomNum]);
    };
    tv::Transform* t = pick();
    if (!t) {
        PickOpponent();
        t = pick();
    }
    if (!t) return false;
    target = t;
    return true;
}

void enemyLogic::Update() {
    Game* game = TheGame();
    // A dead bot's object stays for two more seconds; without the bDead test the end of this
    // method would start "walkway" over the "dead" clip.
    if ((game && game->PauseState) || bDead) return;
    if (bEscape) {
        // ctrl limits the draw to one, otherwise the bot would head for a different cover each
        // frame. If the place is not found, the old target stays.
        if (ctrl == 0) {
            int n = tv::GameRandom().RangeInclusive(1, 8);
            if (tv::GameObject* cover = tv::Find("EscapePositionBloodMap/EscapePosition" + std::to_string(n)))
                target = cover->transform();
            ctrl = 1;
        }
    } else if (game && game->gameMode == BattleMode::Team) {
        PlayerLogic* player = PlayerLogic::mInstance.get();
        if (player && player->bDied) {
            bTargetIsPlayer = false;
            bFindNewTarget = true;
            PickOpponent();
        }
        if (bTargetIsPlayer) {
            target = PlayerAimPoint();
        } else if (bFindNewTarget || !target) {
            // While bFindNewTarget is true, the pick is resolved again each frame. Once
            // setAnotherTarget or GiveUpTarget has cleared it, a set target is kept and only an
            // empty one leads here. Without an opponent the bot neither turns nor fires this
            // frame.
            if (!TeamTargetChoice()) return;
        }
    } else if (game && game->gameMode == BattleMode::Kill) {
        target = PlayerAimPoint();
    }
    tv::Transform* aim = target.get();
    if (!aim) return;

    tv::Transform* fp = firePoint.get();
    if (upperBody_ && fp) {
        // The upper body turns smoothly onto the line from its centre through the muzzle.
        tv::Vector3 along = fp->position() - upperBody_->position();
        // Dropping the height keeps the turn level.
        along.y = 0;
        // A line of almost no length has no direction to look along. At 60 frames per second the
        // factor is 2.5 / 60, so about 4 % of the remaining angle is closed per frame.
        if (along.SqrMagnitude() > 1e-6f)
            upperBody_->SetRotation(tv::Slerp(upperBody_->rotation(), tv::Quaternion::LookRotation(along),
                                              2.5f * tv::GameTime().deltaTime()));
    }
    tv::Animation* clips = ClipsOf(enemyAnimation);
    int32_t p = DrawFirePeriod();
    // The period is drawn anew each frame, and a shot falls when the frame count is a multiple of
    // it. For Enemy1 at frame 56, a draw of 28 fires, while 25, 26, 27, 29 and 30 do not. This
    // makes the cadence irregular, and it counts frames, not seconds.
    if (p > 0 && tv::GameTime().frameCount() % p == 0) {
        // Stopping the walk here lets the check at the end of the method start it again in the
        // same frame.
        if (clips) clips->Stop("walkway");
        battle::PlaySource(audioBotFire.get());
        Fire();
    }
    if (clips && !clips->IsPlaying("walkway")) clips->Play("walkway");
}

int32_t enemyLogic::DrawFirePeriod() {
    int row = RowOf(name());
    // A bot with an unlisted name has no row and gets a fixed period of 60 frames.
    if (row < 0) return 60;
    return tv::GameRandom().Range(shootRate[row][0], shootRate[row][1]);
}

void enemyLogic::Fire() {
    tv::Transform* fp = firePoint.get();
    tv::Transform* aim = target.get();
    if (!fp || !aim || !bullet) return;
    tv::GameObject* b = tv::Instantiate(bullet, fp->position(), fp->rotation());
    if (!b) return;
    if (auto* be = b->GetComponent<BulletEnemy>()) {
        be->SetTarget(aim->gameObject());
        be->SetParent(tag());
        be->SetParentObject(gameObject());
    }
    if (upperBody_) {
        tv::Vector3 along = fp->position() - upperBody_->position();
        // A shot snaps the upper body onto the line at once, tilted a little: about 11 degrees
        // when the muzzle is 1 unit away horizontally. Update then eases it back to level. The
        // fixed height also keeps the vector from being zero, so no length check is needed.
        along.y = 0.2f;
        upperBody_->SetRotation(tv::Quaternion::LookRotation(along));
    }
    if (muzzleFlash) StartCoroutine(flashMuzzle());
    if (LauncherBullet) StartCoroutine(hideRocket());
}

tv::Routine enemyLogic::flashMuzzle() {
    battle::ShowRenderer(muzzleFlash ? muzzleFlash->gameObject() : nullptr, true);
    co_await tv::WaitSeconds{0.04f};
    // The reference is tested again because the flash may have been destroyed during the wait.
    battle::ShowRenderer(muzzleFlash ? muzzleFlash->gameObject() : nullptr, false);
}

tv::Routine enemyLogic::hideRocket() {
    battle::ShowRenderer(LauncherBullet ? LauncherBullet->gameObject() : nullptr, false);
    co_await tv::WaitSeconds{1};
    battle::ShowRenderer(LauncherBullet ? LauncherBullet->gameObject() : nullptr, true);
}

void enemyLogic::Die() {
    // Stops Update from steering, firing and animating while the "dead" clip plays, until the
    // object is removed 2 s later.
    bDead = true;
    if (tv::Animation* clips = ClipsOf(enemyAnimation)) {
        clips->Stop();
        clips->Play("dead");
    }
    tv::Destroy(gameObject(), 2);
}

void enemyLogic::ReceiveDamage(int32_t damageBlood) {
    // Several hits can land on a bot that is already dead; this keeps its kill from being counted
    // twice.
    if (blood <= 0) return;
    blood -= damageBlood;
    // Escape depends on where a hit lands blood, not on crossing a limit. From 100, damage of 20
    // leaves 80 and the bot flees; damage of 30 leaves 70 and it fights on.
    if (blood >= 75 && blood <= 85) {
        bEscape = true;
    } else if (blood <= 0) {
        if (Game* g = TheGame()) {
            if (CompareTag("FriendTag")) g->AddEnemyKill();
            if (CompareTag("EnemyTag")) g->AddWeKill();
        }
        if (PlayerLogic* p = PlayerLogic::mInstance.get()) p->addKilledNum();
        Die();
    }
}

// Differs from ReceiveDamage in its sounds, its escape band and its reward: a kill here also
// counts through AddIKill and earns a coin. From 100, damage of 50 leaves 50, which triggers
// escape.
void enemyLogic::decreaseBlood(int32_t nblood) {
    if (blood <= 0) return;
    battle::PlaySource(audioBulletHit.get());
    blood -= nblood;
    if (blood >= 45 && blood <= 55) {
        bEscape = true;
    } else if (blood <= 0) {
        if (Game* g = TheGame()) {
            g->AddIKill();
            g->AddWeKill();
        }
        UserDataKit::AddCoins(1);
        Die();
        battle::PlaySource(audioEnemyDie.get());
    }
}

void enemyLogic::setAnotherTarget(tv::GameObject* go) {
    // A null object or one without a "TargetPosition" child leaves the old target, yet the flag
    // below is cleared either way, so team mode stops resolving its own pick.
    if (tv::Transform* t = AimPointOf(go)) target = t;
    bFindNewTarget = false;
}

void enemyLogic::GiveUpTarget() {
    bFindNewTarget = false;
    // The nearest living opponent with a clear line, else the player.
    tv::Vector3 from = firePoint ? firePoint->position() : transform()->position();
    tv::Transform* best = nullptr;
    float bestD = 1e9f;
    auto consider = [&](tv::Transform* t) {
        // The present target is the one being given up, so it cannot win again here.
        if (!t || t == target.get()) return;
        tv::Vector3 d = t->position() - from;
        float dist = d.Magnitude();
        // Testing distance before the ray saves casts for candidates that could not win, and
        // leaves the nearest visible one in best.
        if (dist >= bestD) return;
        tv::RaycastHit hit;
        // The ray ends at the candidate, so walls behind it do not matter. Only a hit tagged
        // "City" or "City2" blocks the view; another soldier in between does not.
        if (tv::Physics::Raycast(from, d.Normalized(), dist, hit) &&
            (hit.gameObject->CompareTag("City") || hit.gameObject->CompareTag("City2")))
            return;
        best = t;
        bestD = dist;
    };
    for (tv::GameObject* o : tv::FindGameObjectsWithTag(isFriend() ? "EnemyTag" : "FriendTag"))
        consider(AimPointOf(o));
    if (!isFriend()) consider(PlayerAimPoint());
    // With nobody in clear view, a friend keeps its present target and an enemy falls back to the
    // player, even behind a wall.
    target = best ? best : (isFriend() ? target.get() : PlayerAimPoint());
}
