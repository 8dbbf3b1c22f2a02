/*
 * Passes its object's destruction on to a static function of AssetsUnloadAuto, so no instance of
 * that is needed.
 */
#include "battle/UnloadResource.h"

#include "battle/AssetsUnloadAuto.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UnloadResource)
void UnloadResource::Describe(tv::TypeBuilder<UnloadResource>&) {}

void UnloadResource::OnDestroy() {
    AssetsUnloadAuto::UnloadAssetsMyself();
}
