/*
 * Ties the robber to the shared cravatar templates: Init resets it and finds its parts, and each
 * Update passes it to Follow with the robber's own height offset.
 */
#include "match/CRRobber.h"

#include "match/CRRemoteAvatar.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRRobber)
void CRRobber::Describe(tv::TypeBuilder<CRRobber>& t) {
    t.Field("audioEnemyDie", &CRRobber::audioEnemyDie)
        .Field("m_Blood", &CRRobber::m_Blood)
        .Field("m_Lifestate", &CRRobber::m_Lifestate)
        .Field("PlayerInfo", &CRRobber::PlayerInfo)
        .Field("m_MillorPlayerAnimationCtrl", &CRRobber::m_MillorPlayerAnimationCtrl)
        .Field("m_MillorPlayerWeaponSelect", &CRRobber::m_MillorPlayerWeaponSelect);
}

// Calling it again sets a Died robber Live with 100 blood, so Follow resumes with the next Update.
void CRRobber::Init() {
    cravatar::Init(*this);
}

void CRRobber::Update() {
    readFromPlayerInfo();
}

// Held item, status, position, rotation and action, all from the record in one pass.
void CRRobber::readFromPlayerInfo() {
    cravatar::Follow(*this, kHeightOffset);
}
