/*
 * Registers the component and binds its clip names, speeds and object references to field names.
 * The clip in Shoot defaults to "Fire", while the other clip names default to the name of their
 * own field.
 */
#include "match/CRWeaponAnimation.h"

#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRWeaponAnimation)
void CRWeaponAnimation::Describe(tv::TypeBuilder<CRWeaponAnimation>& t) {
    t.Field("Idle", &CRWeaponAnimation::Idle)
        .Field("Reload", &CRWeaponAnimation::Reload)
        .Field("Shoot", &CRWeaponAnimation::Shoot)
        .Field("TakeIn", &CRWeaponAnimation::TakeIn)
        .Field("TakeOut", &CRWeaponAnimation::TakeOut)
        .Field("FireAnimationSpeed", &CRWeaponAnimation::FireAnimationSpeed)
        .Field("TakeInOutSpeed", &CRWeaponAnimation::TakeInOutSpeed)
        .Field("PlayThis", &CRWeaponAnimation::PlayThis)
        .Field("player", &CRWeaponAnimation::player)
        .Field("qiang1", &CRWeaponAnimation::qiang1);
}
