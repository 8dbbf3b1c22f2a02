/*
 * Drives a remote cop's avatar through the shared cravatar functions: Init prepares it, then every
 * Update follows the player's record.
 */
#include "match/CRCop.h"

#include "match/CRRemoteAvatar.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRCop)
void CRCop::Describe(tv::TypeBuilder<CRCop>& t) {
    t.Field("audioEnemyDie", &CRCop::audioEnemyDie)
        .Field("m_Blood", &CRCop::m_Blood)
        .Field("m_Lifestate", &CRCop::m_Lifestate)
        .Field("PlayerInfo", &CRCop::PlayerInfo)
        .Field("m_MillorPlayerAnimationCtrl", &CRCop::m_MillorPlayerAnimationCtrl)
        .Field("m_MillorPlayerWeaponSelect", &CRCop::m_MillorPlayerWeaponSelect);
}

void CRCop::Init() {
    cravatar::Init(*this);
}

void CRCop::Update() {
    readFromPlayerInfo();
}

// Held item, status, position, rotation and action, all from the record in one pass.
void CRCop::readFromPlayerInfo() {
    // The offset is passed in, so the shared code needs no knowledge of this class's drawing
    // height.
    cravatar::Follow(*this, kHeightOffset);
}
