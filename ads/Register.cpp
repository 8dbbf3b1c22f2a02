/*
 * Registers both advert components, AdsController and SpareAdManager, with the platform's type
 * registry.
 */
#include "ads/Register.h"

#include "ads/AdsController.h"
#include "ads/SpareAdManager.h"
#include "platform/core/TypeRegistry.h"

void RegisterAdsComponents() {
    tv::RegisterComponent<AdsController>();
    tv::RegisterComponent<SpareAdManager>();
}
