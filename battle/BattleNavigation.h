#pragma once
// The scene's navigation mesh, built from its static colliders on first need (the first frame) and
// kept per scene name, so reloading a battle does not build it again.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMesh.h"

class BattleNavigation : public tv::Component {
    TV_COMPONENT(BattleNavigation)
public:
    static inline thread_local tv::Ref<BattleNavigation> mInstance;

    // Layers that make up the walkable world and its walls.
    int32_t layerMask = 1;

    void Awake() override { mInstance = this; }
    void Start() override { Mesh(); }
    void OnDestroy() override;

    // Null when the scene has nothing to walk on; the error is logged once.
    const tv::nav::NavMesh* Mesh();
    static const tv::nav::NavMesh* Current() {
        BattleNavigation* n = mInstance.get();
        return n ? n->Mesh() : nullptr;
    }

private:
    tv::nav::NavMeshPtr mesh_;
    bool tried_ = false;
};
