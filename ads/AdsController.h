#pragma once
// Connects the game to the advert service: interstitials at the front end's moments with a chance in
// thousandths, the bottom banner, rewarded videos behind a small prompt, and the per-day count of
// rewarded videos. Nothing shows while the profile's ad flag is off. One controller per run: the
// first one is kept across scene loads, any later copy removes itself at once.
#include <array>
#include <chrono>
#include <string>

#include "ads/AdsTypes.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

class AdsController : public tv::Component, public tv::ads::AdListener {
    TV_COMPONENT(AdsController)
public:
    static inline thread_local tv::Ref<AdsController> mInstance;
    static inline thread_local bool hasOne = false;
    // The service's application key; a key given to the build (TOLVAR_ADS_APP_KEY) wins over it.
    static inline thread_local std::string appKey = "7b19d2f0";
    // The key handed to the service. Never logged.
    static std::string AppKeyInUse();

    bool isRewardVideoReadyForPlay = false;  // last availability the service reported
    tv::Ref<tv::GameObject> rewardVideoTipUINode;
    tv::Ref<tv::UILabel> rewardVideoTipLabel;
    // Prompt texts by RewardVideoTipType.
    std::array<std::string, 5> tipContent{"Watch video to get gems!", "Watch video to get gems!",
                                          "Watch video to reset the cannon!", "Watch video to revive!",
                                          "Watch video to skip level!"};

    // Banner reloads after a failure wait this long, doubling up to the cap, back to the start on a load.
    static constexpr float kBannerRetryFirst = 5;
    static constexpr float kBannerRetryMax = 600;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Shows a ready interstitial with a chance of rateArg in 1000.
    void ShowInterstitial(int rateArg);
    void ShowBanner();
    void HideBanner();
    void LoadAds();
    void LoadInterstitial();
    void LoadBanner();
    void ShowRewardedVideo();
    // Types outside 0..4 show nothing.
    void ShowRewardedVideoWithTip(int type);
    void WatchBtnPressed();
    void CloseBtnPressed();

    void SetFirstLoginTime();
    bool IsSetFirstLoginTime();
    std::chrono::system_clock::time_point GetFirstLoginTime();
    // 1 on the day of the first login, by local calendar dates.
    int GetLoginDays();
    int GetRewardVideoHomeCount();
    void AddRewardVideoHomeCount();

    tv::Routine loadAdsLater();
    tv::Routine retryBanner(float seconds);

    // The wait before the next banner retry.
    float bannerRetryDelay() const { return bannerRetryDelay_; }

    // Service callbacks.
    void OnInterstitialReady() override;
    void OnInterstitialLoadFailed(const tv::ads::AdError& error) override;
    void OnInterstitialShowSucceeded() override;
    void OnInterstitialShowFailed(const tv::ads::AdError& error) override;
    void OnInterstitialClicked() override;
    void OnInterstitialOpened() override;
    void OnInterstitialClosed() override;
    void OnBannerLoaded() override;
    void OnBannerLoadFailed(const tv::ads::AdError& error) override;
    void OnBannerClicked() override;
    void OnBannerScreenPresented() override;
    void OnBannerScreenDismissed() override;
    void OnBannerLeftApplication() override;
    void OnRewardedVideoAvailabilityChanged(bool available) override;
    void OnRewardedVideoOpened() override;
    void OnRewardedVideoStarted() override;
    void OnRewardedVideoEnded() override;
    void OnRewardedVideoRewarded(const std::string& placement, int amount) override;
    void OnRewardedVideoShowFailed(const tv::ads::AdError& error) override;
    void OnRewardedVideoClicked() override;
    void OnRewardedVideoClosed() override;

private:
    static tv::ads::AdService& Service();
    std::string HomeCountKey();
    void SetTipShown(bool shown);
    bool duplicate_ = false;
    bool listening_ = false;
    float bannerRetryDelay_ = kBannerRetryFirst;
};
