/*
 * Hands the profile's four component types to the platform's type registry in one call.
 */
#include "profile/Profile.h"

#include "platform/core/TypeRegistry.h"

void RegisterProfileComponents() {
    tv::RegisterComponent<GrowthManger>();
    tv::RegisterComponent<GrowthManagerKit>();
    tv::RegisterComponent<ItemManager>();
    tv::RegisterComponent<WordFilter>();
}
