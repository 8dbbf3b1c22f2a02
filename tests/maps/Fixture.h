#pragma once
// The six prison maps: a device with every match component registered, and lookups that reach
// inactive children the way the game's own child paths do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace mapstest {

// Local and worldwide variant of each map, in the build index's order.
inline const std::vector<std::string>& MapScenes() {
    static const std::vector<std::string> kScenes = {"CRScene1", "CRScene1_1", "CRScene2",
                                                     "CRScene2_1", "CRScene3", "CRScene3_1"};
    return kScenes;
}
inline const char* const kWorldwide[] = {"CRScene1_1", "CRScene2_1", "CRScene3_1"};

void RegisterMapComponents();
tv::DeviceOptions MapDeviceOptions(uint64_t seed = 7);
// An object by its path from a root, inactive ones included; null when missing.
tv::GameObject* FindAny(const std::string& path);
std::string PathOf(const tv::GameObject* go);

}  // namespace mapstest
