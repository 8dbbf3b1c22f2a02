/*
 * Hands a trigger hit to the CRProp found from the parent upwards; without a parent or such a
 * component the touch is dropped.
 */
#include "match/CRPropTrigger.h"

#include "match/CRProp.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

TV_DEFINE_COMPONENT(CRPropTrigger)
void CRPropTrigger::Describe(tv::TypeBuilder<CRPropTrigger>&) {}

void CRPropTrigger::OnTriggerEnter(tv::Collider* other) {
    if (tv::Transform* up = transform()->parent())
        if (CRProp* prop = up->gameObject()->GetComponentInParent<CRProp>()) prop->OnTriggerEnter(other);
}
