/*
 * Copies the shared installed state into the bomb's mesh renderer, which Start looks up on the
 * same object.
 */
#include "match/CRBomb.h"

#include "match/CRSession.h"
#include "match/CRWorldState.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRBomb)
void CRBomb::Describe(tv::TypeBuilder<CRBomb>& t) {
    t.Field("m_BombMeshRender", &CRBomb::m_BombMeshRender);
}

void CRBomb::Start() {
    m_BombMeshRender = gameObject()->GetComponent<tv::MeshRenderer>();
}

void CRBomb::Update() {
    if (tv::GameTime().frameCount() % 10 != 0) return;
    const CRPlayerInfo* info = crsession::MyInfo();
    // On the server, or before a local record exists, the mesh is left alone, so this poll can't
    // undo the handler's switch.
    if (!info || info->mServerOrClient != static_cast<int32_t>(CRServerOrClient::Client)) return;
    if (tv::MeshRenderer* r = m_BombMeshRender.get()) r->SetEnabled(CRWorldState::IsBombInstalled());
}
