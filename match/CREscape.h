#pragma once
// The escape zone: a robber whose local player walks in while the match is on has won.
#include "platform/core/Component.h"

namespace tv {
class Collider;
}

class CREscape : public tv::Component {
    TV_COMPONENT(CREscape)
public:
    void OnTriggerEnter(tv::Collider* other) override;
};
