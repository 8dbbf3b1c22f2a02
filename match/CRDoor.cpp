/*
 * Works out a door's two rotations once, then turns the door between them. DoorOpen and DoorClose
 * act at once, while Update applies a state written from elsewhere.
 */
#include "match/CRDoor.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRDoor)
void CRDoor::Describe(tv::TypeBuilder<CRDoor>& t) {
    t.Field("m_Doorstate", &CRDoor::m_Doorstate)
        .Field("m_DoorID", &CRDoor::m_DoorID)
        .Field("m_OpenRotation", &CRDoor::m_OpenRotation)
        .Field("m_CloseRotation", &CRDoor::m_CloseRotation)
        .Field("m_RefreshFrameCount", &CRDoor::m_RefreshFrameCount)
        .Method("DoorOpen", &CRDoor::DoorOpen)
        .Method("DoorClose", &CRDoor::DoorClose)
        .Routine("WaitForExcute", &CRDoor::WaitForExcute);
}

// Takes the current rotation as the closed one, so the door must stand closed when this runs.
void CRDoor::Init() {
    m_Doorstate = CRDoorState::DoorClose;
    tv::Transform* t = transform();
    m_CloseRotation = t->rotation();
    // Turns the door itself to read the open rotation, then puts it back.
    t->Rotate(tv::Vector3{0, 0, 1}, 90, tv::Space::Self);
    m_OpenRotation = t->rotation();
    t->SetRotation(m_CloseRotation);
    // Integer division: id 7 gives 2, so the door refreshes at frames 2, 12 and 22.
    m_RefreshFrameCount = static_cast<int32_t>(m_DoorID) / 3;
}

void CRDoor::Update() {
    if (tv::GameTime().frameCount() % 10 != m_RefreshFrameCount) return;
    transform()->SetRotation(m_Doorstate == CRDoorState::DoorOpen ? m_OpenRotation : m_CloseRotation);
}

void CRDoor::DoorOpen() {
    if (m_Doorstate != CRDoorState::DoorClose) return;
    m_Doorstate = CRDoorState::DoorOpen;
    transform()->SetRotation(m_OpenRotation);
}

void CRDoor::DoorClose() {
    if (m_Doorstate != CRDoorState::DoorOpen) return;
    m_Doorstate = CRDoorState::DoorClose;
    transform()->SetRotation(m_CloseRotation);
}

tv::Routine CRDoor::WaitForExcute(int seconds) {
    co_await tv::WaitSeconds{static_cast<float>(seconds)};
    // Does nothing if the door has closed meanwhile.
    DoorClose();
}
