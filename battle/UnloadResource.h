#pragma once
// Unloads the battle's assets when the scene closes (its object is destroyed).
#include "platform/core/Component.h"

class UnloadResource : public tv::Component {
    TV_COMPONENT(UnloadResource)
public:
    void OnDestroy() override;
};
