/*
 * Writes one log line when called; it keeps no state and releases nothing itself.
 */
#include "battle/AssetsUnloadAuto.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(AssetsUnloadAuto)
void AssetsUnloadAuto::Describe(tv::TypeBuilder<AssetsUnloadAuto>&) {}

void AssetsUnloadAuto::UnloadAssetsMyself() {
    tv::LogInfo("battle: unloading unused assets");
}
