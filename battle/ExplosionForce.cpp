/*
 * Sets off one blast, at once or after a wait, and removes the effect's object afterwards. GoOff
 * collects the colliders in range, sends damage messages to those tagged as enemy or player, then
 * pushes the rigid bodies. The done_ flag lets only the first call act, whether it comes from
 * Start, the coroutine or a call by name.
 */
#include "battle/ExplosionForce.h"

#include "battle/BattleTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

TV_DEFINE_COMPONENT(ExplosionForce)
void ExplosionForce::Describe(tv::TypeBuilder<ExplosionForce>& t) {
    t.Field("radius", &ExplosionForce::radius)
        .Field("force", &ExplosionForce::force)
        .Field("upwardsModifier", &ExplosionForce::upwardsModifier)
        .Field("delayedStart", &ExplosionForce::delayedStart)
        .Field("delay", &ExplosionForce::delay)
        .Field("lifetime", &ExplosionForce::lifetime)
        .Field("onlinePlayerTag", &ExplosionForce::onlinePlayerTag)
        .Method("SetMyTag", &ExplosionForce::SetMyTag)
        .Method("GoOff", &ExplosionForce::GoOff);
}

void ExplosionForce::Start() {
    if (delayedStart && delay > 0)
        StartCoroutine(goOffLater(delay));
    else
        GoOff();
    // The delay is added so the object outlives its own wait: a delay of 2 and a lifetime of 0.6
    // remove it after 2.6 s. A lifetime of 0 or less leaves it in place.
    if (lifetime > 0) tv::Destroy(gameObject(), lifetime + (delayedStart ? delay : 0));
}

tv::Routine ExplosionForce::goOffLater(float seconds) {
    co_await tv::WaitSeconds{seconds};
    GoOff();
}

void ExplosionForce::GoOff() {
    if (done_) return;
    done_ = true;
    tv::Vector3 at = transform()->position();
    // Held as references that go empty, because a damage message can destroy a collider that is
    // still waiting in the list.
    std::vector<tv::Ref<tv::Collider>> found;
    for (tv::Collider* c : tv::Physics::OverlapSphere(at, std::max(radius, 0.01f))) found.emplace_back(c);
    for (auto& ref : found) {
        tv::Collider* c = ref.get();
        if (!c) continue;  // gone while an earlier one took its damage
        tv::GameObject* go = c->gameObject();
        const std::string& tag = go->tag();
        if (tag == "EnemyTag" || tag == "Player") {
            // Measured to the nearest point of the bounds, so a large body is hurt according to
            // its near side, not its centre.
            float d = tv::Distance(c->ClosestPointOnBounds(at), at);
            int damage = battle::BlastDamage(d, radius);
            if (tag == "EnemyTag") {
                // This message climbs to the parents, while OnDamaged goes to the hit object alone
                // and only when onlinePlayerTag is empty.
                go->SendMessageUpwards("decreaseBlood", tv::Value(damage));
                if (onlinePlayerTag.empty()) go->SendMessage("OnDamaged", tv::Value(damage));
            } else if (onlinePlayerTag.empty()) {
                go->SendMessage("PlayerDamage", tv::Value(damage));
            }
        }
        // Checked again because the messages just sent may have destroyed this collider.
        if (!ref) continue;
        if (tv::Rigidbody* body = ref->attachedRigidbody())
            body->AddExplosionForce(force, at, radius, upwardsModifier);
    }
    delayedStart = false;
    delay = 0;
}
