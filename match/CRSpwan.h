#pragma once
// The robbers' spawn points "SpawnPosition/Position1" to "SpawnPosition/Position20".
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tv {
class Transform;
}

class CRSpwan : public tv::Component {
    TV_COMPONENT(CRSpwan)
public:
    static constexpr int kRobberSpawnCount = 20;
    static inline thread_local tv::Ref<CRSpwan> mInstance;

    void Awake() override { mInstance = this; }
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }

    // One of the 20 points, uniformly; the origin if the scene lacks the drawn one.
    tv::Vector3 GetSpawnRobberPosition() const;
    // The same draw, placing `body` at the point and turning it to the point's heading, so a
    // robber starts looking out of the cell, not at its back wall.
    void PlaceRobber(tv::Transform& body) const;
};
