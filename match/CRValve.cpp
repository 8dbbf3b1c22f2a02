/*
 * Keeps a valve's state, the look of its wheel and its doors in step. Init records the two wheel
 * rotations and the socket's components. SetDoorValveState flips the state and passes it on to the
 * doors, while Update makes the renderer follow isVisible and lets UpdateValveState turn the wheel
 * to match the state.
 */
#include "match/CRValve.h"

#include "match/CRDoor.h"
#include "match/CRGame.h"
#include "match/CRProp.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRValve)
void CRValve::Describe(tv::TypeBuilder<CRValve>& t) {
    t.Field("m_Doorvalvestate", &CRValve::m_Doorvalvestate)
        .Field("m_DoorID", &CRValve::m_DoorID)
        .Field("m_ValveID", &CRValve::m_ValveID)
        .Field("m_UpRotation", &CRValve::m_UpRotation)
        .Field("m_DownRotation", &CRValve::m_DownRotation)
        .Field("myMeshRender", &CRValve::myMeshRender)
        .Field("isVisible", &CRValve::isVisible)
        .Field("m_ParentStatic", &CRValve::m_ParentStatic)
        .Field("m_ParentStatic_CRProp", &CRValve::m_ParentStatic_CRProp)
        .Field("m_ParentStatic_BoxCollider", &CRValve::m_ParentStatic_BoxCollider)
        .Field("m_RefreshFrameCount", &CRValve::m_RefreshFrameCount)
        .Method("SetDoorValveState", &CRValve::SetDoorValveState)
        .Method("UpdateValveState", &CRValve::UpdateValveState);
}

void CRValve::Init() {
    m_Doorvalvestate = CRDoorValveState::DoorValveUp;
    // Turns the wheel 90 degrees about its own x axis just to read the result, then puts it back,
    // so both poses are ready to assign. Init must run with the wheel up, since the current pose
    // is taken as the up one.
    tv::Transform* t = transform();
    m_UpRotation = t->rotation();
    t->Rotate(tv::Vector3{1, 0, 0}, 90, tv::Space::Self);
    m_DownRotation = t->rotation();
    t->SetRotation(m_UpRotation);
    myMeshRender = gameObject()->GetComponent<tv::MeshRenderer>();
    // Integer division spreads the refresh over frames: door ids 3, 4 and 5 all give 1 and refresh
    // on frames 1, 11, 21. The result has to lie in 0 to 9, as ids 0 to 29 give, or the test in
    // UpdateValveState never matches.
    m_RefreshFrameCount = static_cast<int32_t>(m_DoorID) / 3;
    if (tv::Transform* socket = m_ParentStatic.get()) {
        m_ParentStatic_CRProp = socket->gameObject()->GetComponent<CRProp>();
        m_ParentStatic_BoxCollider = socket->gameObject()->GetComponent<tv::BoxCollider>();
    }
}

void CRValve::Update() {
    // Comparing with the renderer's own state makes the socket change happen once, when isVisible
    // changes, and not on every frame.
    if (tv::MeshRenderer* r = myMeshRender.get()) {
        if (isVisible && !r->enabled()) {
            r->SetEnabled(true);
            // The wheel is in: the socket stops taking one and stops blocking the use ray.
            if (m_ParentStatic) {
                if (CRProp* p = m_ParentStatic_CRProp.get()) p->m_Propstate = CRPropState::PropInWall;
                if (tv::BoxCollider* c = m_ParentStatic_BoxCollider.get()) c->SetEnabled(false);
            }
        } else if (!isVisible && r->enabled()) {
            r->SetEnabled(false);
        }
    }
    UpdateValveState();
}

void CRValve::UpdateValveState() {
    // The call from SetDoorValveState passes this test too, so the wheel may turn up to nine
    // frames after the doors were told.
    if (tv::GameTime().frameCount() % 10 != m_RefreshFrameCount) return;
    transform()->SetRotation(m_Doorvalvestate == CRDoorValveState::DoorValveDown ? m_DownRotation : m_UpRotation);
}

void CRValve::SetDoorValveState() {
    if (!isVisible) return;
    // Taken before the flip: a valve that was up goes down and opens its doors.
    const bool open = m_Doorvalvestate == CRDoorValveState::DoorValveUp;
    m_Doorvalvestate = open ? CRDoorValveState::DoorValveDown : CRDoorValveState::DoorValveUp;
    std::vector<tv::GameObject*> doors;
    if (CRGame* game = CRGame::mInstance.get()) {
        for (const auto& d : game->goDoors)
            if (d) doors.push_back(d.get());
    } else {
        doors = tv::FindGameObjectsWithTag("Door");
    }
    for (tv::GameObject* go : doors) {
        CRDoor* door = go->GetComponent<CRDoor>();
        // Does not stop at the first match, because several doors may share one id.
        if (!door || door->m_DoorID != m_DoorID) continue;
        if (open)
            door->DoorOpen();
        else
            door->DoorClose();
    }
    UpdateValveState();
}
