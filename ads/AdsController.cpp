/*
 * Drives the advert service for one controller that outlives scene changes and receives the
 * service's callbacks. Awake settles which copy stays, stores the first login's time, adds the
 * listener and initialises the service; three seconds after Start the first interstitial and
 * banner are requested. From then on callbacks keep the supply going: a closed interstitial
 * requests the next one and a failed banner schedules a retry. Showing interstitials and banners
 * depends on the profile's ad flag, rewarded videos on availability. The loginTime functions turn
 * the stored first login into a day number, which also names that day's counter of rewarded
 * videos.
 */
#include "ads/AdsController.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "profile/UserData.h"

#ifndef TOLVAR_ADS_APP_KEY
#define TOLVAR_ADS_APP_KEY ""
#endif

using tv::ads::AdError;

namespace loginTime {

// The mask keeps the ticks clear of the two top bits before bit 63 is set. The Unix epoch itself,
// 621355968000000000 ticks, is written as -8602016068854775808.
std::string Encode(std::chrono::system_clock::time_point t) {
    int64_t ticks = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + kUnixEpochTicks;
    uint64_t bits = (static_cast<uint64_t>(ticks) & ((uint64_t{1} << 62) - 1)) | kLocalKindBit;
    return std::to_string(static_cast<int64_t>(bits));
}

std::optional<std::chrono::system_clock::time_point> Decode(std::string_view text) {
    // Signed is how it is written; the same bits in unsigned decimal read too.
    uint64_t bits = 0;
    const char* end = text.data() + text.size();
    int64_t s = 0;
    // Both readings must consume the whole text, so "12x" fails twice and gives nothing.
    // "9844728004854775808" is too large for the signed reading, but the unsigned one accepts it
    // as the same bits as -8602016068854775808.
    if (auto r = std::from_chars(text.data(), end, s); r.ec == std::errc() && r.ptr == end) {
        bits = static_cast<uint64_t>(s);
    } else if (auto u = std::from_chars(text.data(), end, bits); u.ec != std::errc() || u.ptr != end || text.empty()) {
        return std::nullopt;
    }
    if (bits == 0) return std::nullopt;
    // Drops bits 62 and 63, so the marker bit does not affect the instant.
    int64_t ticks = static_cast<int64_t>(bits & ((uint64_t{1} << 62) - 1));
    // The wall clock counts nanoseconds in 64 bits: about 1678 to 2262.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 100;
    int64_t sinceUnix = ticks - kUnixEpochTicks;
    // Checked before the conversion below, which multiplies by 100 on a nanosecond clock and would
    // overflow. A small number such as "5" is also refused here, since it lies some 1969 years
    // before the Unix epoch.
    if (sinceUnix > kLimit || sinceUnix < -kLimit) return std::nullopt;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(sinceUnix)));
}

namespace {
std::chrono::sys_days LocalDate(std::chrono::system_clock::time_point t) {
    // Floor rather than truncation, so that an instant before 1970 falls into the second that
    // contains it.
    auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm local{};
    localtime_r(&tt, &local);
    // The local date is carried as a plain day number. Subtracting two of them is therefore
    // unaffected by days of 23 or 25 hours.
    return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday);
}
}  // namespace

// Only the dates matter, not the hours: from 23:50 to 00:10 the next day is 1. The result is
// negative when `to` falls on an earlier date.
int LocalDaysBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return static_cast<int>((LocalDate(to) - LocalDate(from)).count());
}

}  // namespace loginTime

TV_DEFINE_COMPONENT(AdsController)
void AdsController::Describe(tv::TypeBuilder<AdsController>& t) {
    // The two routine names are the same strings that Start and the banner callbacks pass to
    // StartCoroutine and StopCoroutine, so change them together.
    t.Field("isRewardVideoReadyForPlay", &AdsController::isRewardVideoReadyForPlay)
        .Field("rewardVideoTipUINode", &AdsController::rewardVideoTipUINode)
        .Field("rewardVideoTipLabel", &AdsController::rewardVideoTipLabel)
        .Field("tipContent", &AdsController::tipContent)
        .Method("ShowInterstitial", &AdsController::ShowInterstitial)
        .Method("ShowBanner", &AdsController::ShowBanner)
        .Method("HideBanner", &AdsController::HideBanner)
        .Method("LoadAds", &AdsController::LoadAds)
        .Method("LoadInterstitial", &AdsController::LoadInterstitial)
        .Method("LoadBanner", &AdsController::LoadBanner)
        .Method("ShowRewardedVideo", &AdsController::ShowRewardedVideo)
        .Method("ShowRewardedVideoWithTip", &AdsController::ShowRewardedVideoWithTip)
        .Method("WatchBtnPressed", &AdsController::WatchBtnPressed)
        .Method("CloseBtnPressed", &AdsController::CloseBtnPressed)
        .Method("SetFirstLoginTime", &AdsController::SetFirstLoginTime)
        .Method("AddRewardVideoHomeCount", &AdsController::AddRewardVideoHomeCount)
        .Routine("loadAdsLater", &AdsController::loadAdsLater)
        .Routine("retryBanner", &AdsController::retryBanner);
}

std::string AdsController::AppKeyInUse() {
    std::string_view built = TOLVAR_ADS_APP_KEY;
    return built.empty() ? appKey : std::string(built);
}

tv::ads::AdService& AdsController::Service() { return tv::ads::AdService::Of(tv::Device::Current()); }

void AdsController::Awake() {
    tv::LogInfo("Ads Awake");
    if (hasOne) {
        tv::LogInfo("Ads Awake - has one");
        // Start and the pause and quit handlers test this flag, so a copy awaiting destruction
        // neither loads adverts nor forwards events a second time.
        duplicate_ = true;
        // Out of the frame at once; the object goes at the end of it.
        gameObject()->SetActive(false);
        tv::Destroy(gameObject());
        return;
    }
    hasOne = true;
    mInstance = this;
    tv::DontDestroyOnLoad(gameObject());
    // Written only when no readable time is stored, so later runs keep the original day. A value
    // that Decode refuses is replaced by the present, and the day count starts again at 1.
    if (!IsSetFirstLoginTime()) SetFirstLoginTime();

    auto& service = Service();
    service.SetClientSideCallbacks(true);
    // The id identifies the player to advertisers: the log says only whether there is one.
    tv::LogInfo(std::string("Advertiser id: ") + (service.AdvertiserId().empty() ? "absent" : "present"));
    tv::LogInfo(std::string("Integration check: ") + (service.ValidateIntegration() ? "passed" : "failed"));
    tv::LogInfo(std::string("Engine version: ") + tv::Device::EngineVersion());
    // Added before Init, so that callbacks raised during initialisation already find a listener.
    service.AddListener(this);
    listening_ = true;
    // One fixed id for every player: the service gets nothing that tells players apart.
    service.SetUserId("uniqueUserId");
    if (!service.Init(AppKeyInUse())) tv::LogError("Ads: the service did not initialise");
}

void AdsController::Start() {
    if (duplicate_) return;
    StartCoroutine(loadAdsLater(), "loadAdsLater");
}

tv::Routine AdsController::loadAdsLater() {
    // Real seconds: a paused game (time scale 0) still gets its adverts.
    co_await tv::WaitRealSeconds{3};
    LoadAds();
}

void AdsController::OnDestroy() {
    // A duplicate never set listening_ and is not mInstance, so its destruction leaves the kept
    // controller registered. When the kept one goes, clearing hasOne lets a later controller take
    // its place.
    if (listening_) Service().RemoveListener(this);
    listening_ = false;
    if (mInstance == this) {
        mInstance.reset();
        hasOne = false;
    }
}

void AdsController::OnApplicationPause(bool paused) {
    if (duplicate_) return;
    tv::LogInfo(paused ? "OnApplicationPause: paused" : "OnApplicationPause: resumed");
    Service().OnApplicationPause(paused);
}

void AdsController::OnApplicationQuit() {
    if (duplicate_) return;
    tv::LogInfo("OnApplicationQuit");
    Service().OnApplicationQuit();
}

void AdsController::ShowInterstitial(int rateArg) {
    if (!UserDataController::GetAdMob()) return;
    // Readiness is tested before the draw: a call that finds nothing ready requests an
    // interstitial for a later call and uses no random number.
    if (!Service().IsInterstitialReady()) {
        tv::LogInfo("ShowInterstitial: no interstitial ready");
        LoadInterstitial();
        return;
    }
    int r = tv::GameRandom().RangeInclusive(0, 999);
    // With rateArg 300 the draws 0 to 299 show the advert, which is 30 percent. Zero or less never
    // shows one, 1000 or more always passes.
    if (r < rateArg) Service().ShowInterstitial();
}

void AdsController::ShowBanner() {
    if (UserDataController::GetAdMob()) Service().DisplayBanner();
}

// Does not read the ad flag, so a banner already on screen can still be hidden after the flag goes
// off.
void AdsController::HideBanner() { Service().HideBanner(); }

void AdsController::LoadAds() {
    if (!UserDataController::GetAdMob()) return;
    LoadInterstitial();
    LoadBanner();
}

void AdsController::LoadInterstitial() {
    tv::LogInfo("LoadInterstitial");
    // An interstitial that is already waiting is kept rather than requested again. The ad flag is
    // read by LoadAds and ShowInterstitial before they call this.
    if (!Service().IsInterstitialReady()) Service().LoadInterstitial();
}

void AdsController::LoadBanner() {
    if (UserDataController::GetAdMob())
        Service().LoadBanner(tv::ads::BannerSize::Standard, tv::ads::BannerPosition::Bottom);
}

void AdsController::ShowRewardedVideo() {
    // Asks the service afresh instead of relying on isRewardVideoReadyForPlay, which only mirrors
    // the last callback.
    if (Service().IsRewardedVideoAvailable()) Service().ShowRewardedVideo();
    else tv::LogInfo("ShowRewardedVideo: no rewarded video available");
}

void AdsController::SetTipShown(bool shown) {
    if (auto* node = rewardVideoTipUINode.get()) node->SetActive(shown);
}

// Only opens the prompt; the video starts from WatchBtnPressed. The range test guards the array
// index below, and the text is set before the node appears so that the previous prompt does not
// show. Type 2, for example, offers to reset the cannon.
void AdsController::ShowRewardedVideoWithTip(int type) {
    if (type < 0 || type >= static_cast<int>(tipContent.size())) {
        tv::LogWarning(fmt::format("ShowRewardedVideoWithTip: no prompt of type {}", type));
        return;
    }
    if (auto* label = rewardVideoTipLabel.get()) label->SetText(tipContent[type]);
    SetTipShown(true);
}

void AdsController::WatchBtnPressed() {
    SetTipShown(false);
    ShowRewardedVideo();
}

void AdsController::CloseBtnPressed() { SetTipShown(false); }

void AdsController::SetFirstLoginTime() {
    tv::StoredSettings().SetString("FirstLoginTime", loginTime::Encode(tv::GameTime().Now()));
}

bool AdsController::IsSetFirstLoginTime() {
    return loginTime::Decode(tv::StoredSettings().GetString("FirstLoginTime", "0")).has_value();
}

std::chrono::system_clock::time_point AdsController::GetFirstLoginTime() {
    auto t = loginTime::Decode(tv::StoredSettings().GetString("FirstLoginTime", "0"));
    // Without a readable time the present stands in, which makes GetLoginDays return 1.
    return t ? *t : tv::GameTime().Now();
}

int AdsController::GetLoginDays() {
    // A first login on 10 May gives 3 on 12 May, whatever the hours.
    return loginTime::LocalDaysBetween(GetFirstLoginTime(), tv::GameTime().Now()) + 1;
}

// The day number comes first: on day 3 the key is "3RewardVideoHomeCount_". Each new day thus
// starts from a missing key, read as 0, with no reset step. Changing the format would lose the
// current count.
std::string AdsController::HomeCountKey() { return std::to_string(GetLoginDays()) + "RewardVideoHomeCount_"; }

int AdsController::GetRewardVideoHomeCount() { return tv::StoredSettings().GetInt(HomeCountKey(), 0); }

void AdsController::AddRewardVideoHomeCount() {
    auto& prefs = tv::StoredSettings();
    // Built once, so the read and the write use the same day's counter even if midnight passes
    // between them.
    std::string key = HomeCountKey();
    prefs.SetInt(key, prefs.GetInt(key, 0) + 1);
    prefs.Flush();
}

tv::Routine AdsController::retryBanner(float seconds) {
    co_await tv::WaitRealSeconds{seconds};
    // LoadBanner reads the ad flag again after the wait. If adverts were switched off meanwhile,
    // no request goes out and the chain of retries ends.
    LoadBanner();
}

// ---- service callbacks ----

namespace {
std::string ErrorLine(const char* what, const AdError& e) {
    return fmt::format("{}: code {}, {}", what, e.code, e.description);
}
}  // namespace

void AdsController::OnInterstitialReady() { tv::LogInfo("Interstitial ready"); }
void AdsController::OnInterstitialLoadFailed(const AdError& e) { tv::LogInfo(ErrorLine("Interstitial load failed", e)); }
void AdsController::OnInterstitialShowSucceeded() { tv::LogInfo("Interstitial show succeeded"); }
void AdsController::OnInterstitialShowFailed(const AdError& e) { tv::LogInfo(ErrorLine("Interstitial show failed", e)); }
void AdsController::OnInterstitialClicked() { tv::LogInfo("Interstitial clicked"); }
void AdsController::OnInterstitialOpened() { tv::LogInfo("Interstitial opened"); }

void AdsController::OnInterstitialClosed() {
    tv::LogInfo("Interstitial closed");
    // Requests the next interstitial straight away, so that it can be ready by the next
    // ShowInterstitial.
    LoadInterstitial();
}

void AdsController::OnBannerLoaded() {
    tv::LogInfo("Banner loaded");
    // A load ends the series of failures: the next one starts again from the shortest wait, and a
    // retry still pending is cancelled so it does not request a second banner.
    bannerRetryDelay_ = kBannerRetryFirst;
    StopCoroutine("retryBanner");
    // Banners are requested in whatever scene is current, so one that arrives outside a scene
    // whose name contains "CRScene" is hidden at once.
    if (tv::CurrentSceneName().find("CRScene") == std::string::npos) HideBanner();
}

void AdsController::OnBannerLoadFailed(const AdError& e) {
    tv::LogInfo(ErrorLine("Banner load failed", e));
    // Retried later and later: a device without fill should not ask again every frame.
    StopCoroutine("retryBanner");
    // The old retry is stopped first, so at most one is pending. The wait is passed by value, so
    // the doubling below affects only the next failure. Successive failures wait 5, 10, 20, 40,
    // 80, 160, 320 and then 600 seconds, as 640 exceeds the cap.
    StartCoroutine(retryBanner(bannerRetryDelay_), "retryBanner");
    bannerRetryDelay_ = std::min(bannerRetryDelay_ * 2, kBannerRetryMax);
}

void AdsController::OnBannerClicked() { tv::LogInfo("Banner clicked"); }
void AdsController::OnBannerScreenPresented() { tv::LogInfo("Banner screen presented"); }
void AdsController::OnBannerScreenDismissed() { tv::LogInfo("Banner screen dismissed"); }
void AdsController::OnBannerLeftApplication() { tv::LogInfo("Banner left application"); }

void AdsController::OnRewardedVideoAvailabilityChanged(bool available) {
    isRewardVideoReadyForPlay = available;
    tv::LogInfo(std::string("Rewarded video available: ") + (available ? "True" : "False"));
}

void AdsController::OnRewardedVideoOpened() { tv::LogInfo("Rewarded video opened"); }
void AdsController::OnRewardedVideoStarted() { tv::LogInfo("Rewarded video started"); }
void AdsController::OnRewardedVideoEnded() { tv::LogInfo("Rewarded video ended"); }

// Only logs the reward; the day's count is raised by AddRewardVideoHomeCount, not from here.
void AdsController::OnRewardedVideoRewarded(const std::string& placement, int amount) {
    tv::LogInfo(fmt::format("Rewarded video rewarded: {} x{}", placement, amount));
}

void AdsController::OnRewardedVideoShowFailed(const AdError& e) { tv::LogInfo(ErrorLine("Rewarded video show failed", e)); }
void AdsController::OnRewardedVideoClicked() { tv::LogInfo("Rewarded video clicked"); }
void AdsController::OnRewardedVideoClosed() { tv::LogInfo("Rewarded video closed"); }
