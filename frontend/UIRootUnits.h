#pragma once
// Root units: some screens place objects in units where the screen spans -1 to 1 from bottom to
// top. Our roots work in virtual pixels, so a root unit is half the root's active height.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

inline float RootUnit(const tv::GameObject* go) {
    const tv::UIRoot* root = tv::UIRoot::Of(go);
    return root ? root->activeHeight() * 0.5f : 1.0f;
}

// A world position given in root units, for an object below a root.
inline tv::Vector3 RootUnitsToWorld(const tv::GameObject* go, tv::Vector3 units) {
    const tv::UIRoot* root = tv::UIRoot::Of(go);
    tv::Vector3 o = root ? root->transform()->position() : tv::Vector3{};
    float u = RootUnit(go);
    return {o.x + units.x * u, o.y + units.y * u, o.z + units.z * u};
}
