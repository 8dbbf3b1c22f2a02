/*
 * Keeps the ladder's renderer in step with isVisible on each frame and, while it is set, moves an
 * unused prop to PropInWall, the state that makes the ladder climbable.
 */
#include "match/CRLadder.h"

#include "match/CRProp.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRLadder)
void CRLadder::Describe(tv::TypeBuilder<CRLadder>& t) {
    t.Field("ladderBottom", &CRLadder::ladderBottom)
        .Field("ladderTop", &CRLadder::ladderTop)
        .Field("m_LadderID", &CRLadder::m_LadderID)
        .Field("myMeshRender", &CRLadder::myMeshRender)
        .Field("isVisible", &CRLadder::isVisible)
        .Field("m_Prop", &CRLadder::m_Prop)
        .Field("climbDirection", &CRLadder::climbDirection);
}

void CRLadder::Awake() {
    myMeshRender = gameObject()->GetComponent<tv::MeshRenderer>();
    m_Prop = gameObject()->GetComponent<CRProp>();
}

void CRLadder::Start() {
    // Measured once and not normalised: ends at heights 0 and 4 give (0, 4, 0), and the movement
    // controller normalises it before use.
    if (ladderTop && ladderBottom)
        climbDirection = ladderTop->transform()->position() - ladderBottom->transform()->position();
}

void CRLadder::Update() {
    tv::MeshRenderer* r = myMeshRender.get();
    if (isVisible) {
        if (r && !r->enabled()) r->SetEnabled(true);
        // Other prop states are left alone, so this cannot overwrite them.
        if (CRProp* p = m_Prop.get(); p && p->m_Propstate == CRPropState::PropNotInUse)
            p->m_Propstate = CRPropState::PropInWall;
    } else if (r && r->enabled()) {
        // A ladder shown ahead of the server's word goes again until the ladder is really up.
        r->SetEnabled(false);
    }
}
