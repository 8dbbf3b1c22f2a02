#pragma once
// A cell door of the prison (tag "Door", under "Skookum-house1/doors"). Its state is the truth;
// the door swings to match it in its refresh slot, one frame in ten, so a state written by the
// match-state text shows within 10 frames.
#include <cstdint>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

class CRDoor : public tv::Component {
    TV_COMPONENT(CRDoor)
public:
    CRDoorState m_Doorstate = CRDoorState::DoorClose;
    // Several doors may share an id; a valve drives all doors of its id.
    CRDoorID m_DoorID = CRDoorID::DoorIDNULL;
    tv::Quaternion m_OpenRotation;
    tv::Quaternion m_CloseRotation;
    // m_DoorID / 3, against the frame count modulo 10; ids of 30 and more never refresh.
    int32_t m_RefreshFrameCount = 0;

    void Awake() override { Init(); }
    void Update() override;

    void Init();
    void DoorOpen();
    void DoorClose();
    tv::Routine WaitForExcute(int seconds);
};
