#pragma once
// A prop of the prison: a loose one lying on the ground (picked up by touching it), or the ladder
// of a ladder spot and the socket of a missing valve, which only change state.
#include <cstdint>

#include "match/CRTypes.h"
#include "platform/core/Component.h"

namespace tv {
class Collider;
}

class CRProp : public tv::Component {
    TV_COMPONENT(CRProp)
public:
    CRPropType m_Proptype = CRPropType::PropHand;
    CRPropState m_Propstate = CRPropState::PropInGround;
    // The loose prop's identity on every device, given by the server player.
    int32_t m_DynamicIndex = 0;

    void Init() {}
    void OnTriggerEnter(tv::Collider* other) override;
};
