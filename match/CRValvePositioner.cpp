/*
 * Registers the marker component and its door id field with the component system.
 */
#include "match/CRValvePositioner.h"

#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRValvePositioner)
void CRValvePositioner::Describe(tv::TypeBuilder<CRValvePositioner>& t) {
    t.Field("m_DoorID", &CRValvePositioner::m_DoorID);
}
