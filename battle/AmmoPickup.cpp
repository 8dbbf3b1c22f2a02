/*
 * Answers a trigger contact from the object tagged Player by refilling the weapons' reserves and
 * then removing the pick-up from the scene.
 */
#include "battle/AmmoPickup.h"

#include "battle/PlayerWeapons.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(AmmoPickup)
void AmmoPickup::Describe(tv::TypeBuilder<AmmoPickup>&) {}

void AmmoPickup::OnTriggerEnter(tv::Collider* other) {
    // Once destruction has been requested, further contacts are ignored, so one pick-up refills
    // only once.
    if (!other || !other->gameObject()->CompareTag("Player") || gameObject()->destroyRequested()) return;
    if (PlayerWeapons* w = PlayerWeapons::mInstance.get()) w->RefillAll();
    tv::Destroy(gameObject());
}
