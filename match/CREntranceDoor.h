#pragma once
// The entrance portal "Portal/Entrance": the first local player through it opens the entrance
// door on every device, which starts the match.
#include "platform/core/Component.h"

namespace tv {
class Collider;
}

class CREntranceDoor : public tv::Component {
    TV_COMPONENT(CREntranceDoor)
public:
    void OnTriggerEnter(tv::Collider* other) override;
};
