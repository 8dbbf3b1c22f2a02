#pragma once
// A ladder spot (under "LadderStaticBox", tag "Ladder", layer 17): a hidden ladder that a robber
// carrying one puts up. Only a ladder that is up (its prop PropInWall) can be latched and climbed.
#include <cstdint>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/RenderComponents.h"

class CRProp;

class CRLadder : public tv::Component {
    TV_COMPONENT(CRLadder)
public:
    tv::Ref<tv::GameObject> ladderBottom;
    tv::Ref<tv::GameObject> ladderTop;
    CRLadderID m_LadderID = CRLadderID::LadderID1;
    tv::Ref<tv::MeshRenderer> myMeshRender;
    // The ladder is up.
    bool isVisible = false;
    tv::Ref<CRProp> m_Prop;
    // Top minus bottom, from the first frame on; zero before.
    tv::Vector3 climbDirection;

    void Awake() override;
    void Start() override;
    void Update() override;

    tv::Vector3 ClimbDirection() const { return climbDirection; }
};
