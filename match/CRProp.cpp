/*
 * A trigger hit from a player takes a prop that lies on the ground: the state flips, the server
 * player's device adds one to a count, and CRSynEvent raises the destroy event.
 */
#include "match/CRProp.h"

#include "match/CRPlayer.h"
#include "match/CRSession.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(CRProp)
void CRProp::Describe(tv::TypeBuilder<CRProp>& t) {
    t.Field("m_Proptype", &CRProp::m_Proptype)
        .Field("m_Propstate", &CRProp::m_Propstate)
        .Field("m_DynamicIndex", &CRProp::m_DynamicIndex)
        .Method("Init", &CRProp::Init);
}

void CRProp::OnTriggerEnter(tv::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (m_Propstate != CRPropState::PropInGround) return;
    // A client that does not know the server yet could not ask for the prop: leave it lying.
    if (!crsession::ServerKnown()) return;
    // Changed ahead of the count and the event, so a second hit on the same prop stops at the
    // state check above.
    m_Propstate = CRPropState::PropInPlayer;
    const int type = static_cast<int>(m_Proptype);
    // The type is the slot in m_STProps, so one outside the table is not counted, though the prop
    // still goes.
    if (crsession::IsServer() && type >= 0 && type < CRPlayer::WEAPONMAXNUM) {
        CRPlayer* player = other->gameObject()->GetComponent<CRPlayer>();
        if (!player) player = CRPlayer::mInstance.get();
        if (player) player->m_STProps[type].PropNum += 1;
    }
    CRSynEvent::GenPropDestroyEvent(this);
}
