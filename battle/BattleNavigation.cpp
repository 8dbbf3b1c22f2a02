/*
 * Builds the walkable mesh on the first request and answers later requests from the stored result.
 */
#include "battle/BattleNavigation.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(BattleNavigation)
void BattleNavigation::Describe(tv::TypeBuilder<BattleNavigation>& t) {
    t.Field("layerMask", &BattleNavigation::layerMask);
}

void BattleNavigation::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying an older one leaves its
    // successor registered.
    if (mInstance == this) mInstance = nullptr;
}

const tv::nav::NavMesh* BattleNavigation::Mesh() {
    if (!tried_) {
        // Set before the build, so a failure is not retried on each call.
        tried_ = true;
        auto built = tv::nav::NavMeshCache::GetOrBuild(tv::CurrentSceneName(),
                                                       tv::nav::CollectStaticColliders(layerMask));
        if (built)
            mesh_ = *built;
        else
            tv::LogWarning("battle: " + built.error());
    }
    return mesh_.get();
}
