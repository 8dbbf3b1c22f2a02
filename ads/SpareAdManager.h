#pragma once
// A second advert source that never has anything to show. Callers may use it as an always
// unavailable source; every operation only reads the ad flag. One per run, as the controller.
#include "platform/core/Engine.h"

class SpareAdManager : public tv::Component {
    TV_COMPONENT(SpareAdManager)
public:
    static inline thread_local tv::Ref<SpareAdManager> mInstance;
    static inline thread_local bool hasOne = false;
    static inline thread_local bool IsShowingIncentivizedAd = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DestoryBannerAd();
    void FetchIncentivizedAd();
    void ShowIncentivizedAd();
    bool IsAvailableIncentivizedAd();
    void FetchInterstitialAd();
    void ShowInterstitialAd(int rate);
    bool IsAvailableInterstitialAd();
    void ShowBannerAd();
    void HideBannerAd();
    void SetGdprConsent(bool isGdprConsentGiven);

private:
    bool duplicate_ = false;
};
