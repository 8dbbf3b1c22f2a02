/*
 * Aims a bullet once, flies it in a straight line and settles what it hits. Start turns it to the
 * target with an optional error, Update moves it along its facing and ends it when life runs out,
 * and OnTriggerEnter decides by the tags of the object hit and of the shooter. The target and
 * parent setters must be called before Start and the first contact, because nothing is aimed again
 * later.
 */
#include "battle/BulletEnemy.h"

#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "battle/enemyLogic.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(BulletEnemy)
void BulletEnemy::Describe(tv::TypeBuilder<BulletEnemy>& t) {
    t.Field("life", &BulletEnemy::life)
        .Field("theTarget", &BulletEnemy::theTarget)
        .Field("theParent", &BulletEnemy::theParent)
        .Field("theParentObject", &BulletEnemy::theParentObject)
        .Field("shootPowerRange", &BulletEnemy::shootPowerRange)
        .Field("aimError", &BulletEnemy::aimError)
        .Method("SetParent", &BulletEnemy::SetParent);
}

void BulletEnemy::Awake() {
    life = 20;
    // One row per shooter type, in the order of kRows in DrawDamage. The upper bound is left out,
    // so {15, 26} deals 15 to 25.
    shootPowerRange = {{{15, 26}, {10, 21}, {30, 41}, {51, 100}, {20, 51}}};
}

void BulletEnemy::Start() {
    tv::GameObject* t = theTarget.get();
    // Without a target the bullet keeps the facing it was spawned with.
    if (!t) return;
    tv::Vector3 at = t->transform()->position();
    if (aimError > 0) {
        // The error grows with distance: aimError 0.5 at 20 m gives e = 1, so up to 1 m off in x
        // and z and 0.6 m in height.
        float e = aimError * tv::Distance(at, transform()->position()) / 10;
        tv::Random& r = tv::GameRandom();
        at += tv::Vector3{r.Range(-e, e), r.Range(-e, e) * 0.6f, r.Range(-e, e)};
    }
    transform()->LookAt(at);
}

void BulletEnemy::Update() {
    Game* g = Game::mInstance.get();
    if (g && g->PauseState) return;
    float dt = tv::GameTime().deltaTime();
    transform()->SetPosition(transform()->position() + transform()->forward() * (kSpeed * dt));
    life -= dt;
    if (life < 0) tv::Destroy(gameObject());
}

int32_t BulletEnemy::DrawDamage() {
    // A dead shooter still exists for 2 s and still hurts by its type; once gone, bullets deal 25.
    tv::GameObject* shooter = theParentObject.get();
    if (!shooter) return 25;
    static constexpr const char* kRows[] = {"Enemy1(Clone)", "Enemy2(Clone)", "Enemy3(Clone)",
                                            "Enemy4(Clone)", "Friend(Clone)"};
    // The index found here picks the damage row, so reordering one table means reordering the
    // other.
    for (int i = 0; i < 5; ++i)
        if (shooter->name() == kRows[i])
            return tv::GameRandom().Range(shootPowerRange[i][0], shootPowerRange[i][1]);
    return 25;
}

void BulletEnemy::OnTriggerEnter(tv::Collider* other) {
    if (!other || destroyRequested()) return;
    Game* g = Game::mInstance.get();
    if (g && g->PauseState) return;
    // Destruction is only requested on a hit, so a bullet touching two colliders at once would
    // hurt twice without this check.
    if (gameObject()->destroyRequested()) return;
    int32_t damage = DrawDamage();
    tv::GameObject* hit = other->gameObject();
    const std::string& tag = hit->tag();
    auto hitBot = [&]() {
        // The search goes up through the parents, so a hit on a limb's collider still finds the
        // bot.
        if (auto* bot = hit->GetComponentInParent<enemyLogic>()) {
            bot->ReceiveDamage(damage);
            bot->setAnotherTarget(theParentObject.get());
        }
        tv::Destroy(gameObject());
    };
    if (tag == "Player") {
        if (PlayerLogic* p = PlayerLogic::mInstance.get()) p->PlayerDamage(damage);
        tv::Destroy(gameObject());
    } else if (tag == "EnemyTag") {
        // Enemies are hurt only by friends' bullets and only in team mode; other bots' bullets fly
        // on through them.
        if (g && g->gameMode == BattleMode::Team && theParent == "FriendTag") hitBot();
    } else if (tag == "FriendTag") {
        if (theParent == "EnemyTag") hitBot();
    } else if (tag == "City" || tag == "City2") {
        if (tv::GameObject* shooter = theParentObject.get())
            if (auto* bot = shooter->GetComponent<enemyLogic>()) {
                bot->AddShootWallNum(1);
                // After 15 bullets into walls the shooter drops its target, and the count starts
                // again for the next one.
                if (bot->GetShootWallNum() == kWallHitsToGiveUp) {
                    bot->GiveUpTarget();
                    bot->ResetShootWallNum();
                }
            }
        tv::Destroy(gameObject());
    }
}
