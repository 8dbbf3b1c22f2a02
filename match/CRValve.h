#pragma once
// A valve: turning it flips the cell doors of its door id. Fixed valves sit in the building from
// the start; a missing one (under "ValveStaticBox") stays hidden until a wheel is fitted into its
// socket, and a hidden valve cannot be turned.
#include <cstdint>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"

class CRProp;

class CRValve : public tv::Component {
    TV_COMPONENT(CRValve)
public:
    // Down: its doors open; up: closed.
    CRDoorValveState m_Doorvalvestate = CRDoorValveState::DoorValveUp;
    CRDoorID m_DoorID = CRDoorID::DoorIDNULL;
    // World events name valves by this id.
    CRValveID m_ValveID = CRValveID::ValveIDNULL;
    tv::Quaternion m_UpRotation;
    tv::Quaternion m_DownRotation;
    tv::Ref<tv::MeshRenderer> myMeshRender;
    // In place: fixed valves from the start, missing ones once a wheel is fitted.
    bool isVisible = false;
    // The socket of a missing valve; none for a fixed one.
    tv::Ref<tv::Transform> m_ParentStatic;
    tv::Ref<CRProp> m_ParentStatic_CRProp;
    tv::Ref<tv::BoxCollider> m_ParentStatic_BoxCollider;
    int32_t m_RefreshFrameCount = 0;

    void Awake() override { Init(); }
    void Update() override;

    void Init();
    // The server player's turn of the valve; a hidden valve does nothing.
    void SetDoorValveState();
    void UpdateValveState();
};
