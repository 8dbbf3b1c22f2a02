#pragma once
// Leaving a battle: assets no longer referenced go. Our assets are loaded per device and released
// with their scene, so this only reports that it ran.
#include "platform/core/Component.h"

class AssetsUnloadAuto : public tv::Component {
    TV_COMPONENT(AssetsUnloadAuto)
public:
    static void UnloadAssetsMyself();
};
