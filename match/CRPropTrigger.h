#pragma once
// The touch zone of a loose prop: a trigger on a child of the prop, whose own solid collider keeps
// its rigid body on the floor. Passes the touch on to the prop.
#include "platform/core/Component.h"

namespace tv {
class Collider;
}

class CRPropTrigger : public tv::Component {
    TV_COMPONENT(CRPropTrigger)
public:
    void OnTriggerEnter(tv::Collider* other) override;
};
