#pragma once
// The robbers' spawn points "SpawnPosition/Position1" to "SpawnPosition/Position20".
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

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
};
