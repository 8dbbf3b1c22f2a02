/*
 * Provides an advert source whose operations read the profile's ad flag and do nothing more, and
 * whose availability queries answer false. Awake keeps the first instance across scene loads and
 * removes later copies, while OnDestroy frees the slot when the kept one goes. Callers can
 * therefore use it like a working source and simply find nothing to show.
 */
#include "ads/SpareAdManager.h"

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(SpareAdManager)
void SpareAdManager::Describe(tv::TypeBuilder<SpareAdManager>& t) {
    t.Method("DestoryBannerAd", &SpareAdManager::DestoryBannerAd)
        .Method("FetchIncentivizedAd", &SpareAdManager::FetchIncentivizedAd)
        .Method("ShowIncentivizedAd", &SpareAdManager::ShowIncentivizedAd)
        .Method("FetchInterstitialAd", &SpareAdManager::FetchInterstitialAd)
        .Method("ShowInterstitialAd", &SpareAdManager::ShowInterstitialAd)
        .Method("ShowBannerAd", &SpareAdManager::ShowBannerAd)
        .Method("HideBannerAd", &SpareAdManager::HideBannerAd)
        .Method("SetGdprConsent", &SpareAdManager::SetGdprConsent);
}

void SpareAdManager::Awake() {
    // Runs before the duplicate test, so even a copy that is about to be removed resets this
    // shared flag.
    IsShowingIncentivizedAd = false;
    if (hasOne) {
        duplicate_ = true;
        gameObject()->SetActive(false);
        tv::Destroy(gameObject());
        return;
    }
    hasOne = true;
    mInstance = this;
    tv::DontDestroyOnLoad(gameObject());
}

void SpareAdManager::Start() {
    // A duplicate stays out, so only the kept instance makes the initial call.
    if (!duplicate_) DestoryBannerAd();
}

void SpareAdManager::OnDestroy() {
    // A removed duplicate is not mInstance, so its destruction does not clear the slot of the kept
    // instance.
    if (mInstance == this) {
        mInstance.reset();
        hasOne = false;
    }
}

// No source stands behind these: each reads the ad flag, as callers expect, and shows nothing.
void SpareAdManager::DestoryBannerAd() { (void)UserDataController::GetAdMob(); }
void SpareAdManager::FetchIncentivizedAd() { (void)UserDataController::GetAdMob(); }
void SpareAdManager::ShowIncentivizedAd() { (void)UserDataController::GetAdMob(); }
bool SpareAdManager::IsAvailableIncentivizedAd() {
    (void)UserDataController::GetAdMob();
    // A constant answer, independent of the flag just read: callers that ask first never go on to
    // show.
    return false;
}
void SpareAdManager::FetchInterstitialAd() { (void)UserDataController::GetAdMob(); }
void SpareAdManager::ShowInterstitialAd(int /*rate*/) { (void)UserDataController::GetAdMob(); }
bool SpareAdManager::IsAvailableInterstitialAd() {
    (void)UserDataController::GetAdMob();
    return false;
}
void SpareAdManager::ShowBannerAd() { (void)UserDataController::GetAdMob(); }
void SpareAdManager::HideBannerAd() { (void)UserDataController::GetAdMob(); }
void SpareAdManager::SetGdprConsent(bool /*isGdprConsentGiven*/) { (void)UserDataController::GetAdMob(); }
