#pragma once
#include "match/CRTypes.h"
#include "platform/core/Component.h"

// Marks where a valve of a door id belongs; no behaviour.
class CRValvePositioner : public tv::Component {
    TV_COMPONENT(CRValvePositioner)
public:
    CRDoorID m_DoorID = CRDoorID::DoorIDNULL;
};
