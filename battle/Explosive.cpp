/*
 * Flies a projectile by its own velocity_, without a rigid body. Start takes the launch velocity
 * from the facing; Update burns the fuse, applies gravity, sweeps a ray along the step, and then
 * explodes, bounces or moves on. Explode places the explosion template and removes the object, and
 * gone_ makes it work once.
 */
#include "battle/Explosive.h"

#include "battle/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

TV_DEFINE_COMPONENT(Explosive)
void Explosive::Describe(tv::TypeBuilder<Explosive>& t) {
    t.Field("explosion", &Explosive::explosion)
        .Field("speed", &Explosive::speed)
        .Field("gravity", &Explosive::gravity)
        .Field("fuse", &Explosive::fuse)
        .Field("bounce", &Explosive::bounce)
        .Field("explodeOnContact", &Explosive::explodeOnContact)
        .Method("Explode", &Explosive::Explode);
}

void Explosive::Start() {
    velocity_ = transform()->forward() * speed;
}

void Explosive::Explode() {
    if (gone_) return;
    gone_ = true;
    if (explosion) tv::Instantiate(explosion, transform()->position(), tv::Quaternion::Identity());
    tv::Destroy(gameObject());
}

void Explosive::Update() {
    Game* g = Game::mInstance.get();
    if (gone_ || (g && g->PauseState)) return;
    float dt = tv::GameTime().deltaTime();
    // Counted after the pause check, so a paused battle does not burn the fuse.
    fuse -= dt;
    if (fuse <= 0) {
        Explode();
        return;
    }
    velocity_.y -= gravity * dt;
    tv::Vector3 from = transform()->position();
    tv::Vector3 step = velocity_ * dt;
    float len = step.Magnitude();
    // Guards the division by len in the ray's direction.
    if (len <= 0) return;
    // Swept by ray so fast rockets do not pass through thin walls.
    for (const tv::RaycastHit& hit : tv::Physics::RaycastAll(from, step / len, len + 0.1f)) {
        if (hit.collider->isTrigger() || hit.gameObject->CompareTag("Player")) continue;
        if (explodeOnContact || hit.gameObject->CompareTag("EnemyTag")) {
            // Moved first, since Explode places the explosion at the object's position.
            transform()->SetPosition(hit.point);
            Explode();
            return;
        }
        // A grenade bounces off what it hits, losing most of its speed.
        tv::Vector3 n = hit.normal;
        // Mirrors the velocity about the surface, then damps it: falling at 10 onto level ground
        // gives 10 upwards, times 0.35 leaves 3.5.
        velocity_ = (velocity_ - n * (2 * tv::Dot(velocity_, n))) * bounce;
        // Kept 5 cm off the surface so the next sweep does not start on it; the rest of this
        // frame's step is dropped.
        transform()->SetPosition(hit.point + n * 0.05f);
        return;
    }
    transform()->SetPosition(from + step);
}
