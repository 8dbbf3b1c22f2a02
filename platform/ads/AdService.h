#pragma once
// The advert mediation service, in test mode: there is no network provider behind it. Loads fill or
// fail by the rates of assets/ads/testmode.json after its delays, drawn from a generator of its own
// seeded by the device's seed (so adverts never disturb the game's draws and a run repeats). Load
// answers, rewards and closes reach the listeners between frames; the answer to a show or to a
// request the service cannot take comes within the call. Headless, a shown advert
// closes itself once its close button would appear and is recorded; the windowed client draws it
// and waits for the player's click.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/core/Result.h"

namespace tv::ads {

enum class AdKind { Interstitial, Banner, RewardedVideo };
const char* AdKindName(AdKind kind);

enum class BannerSize { Standard };  // 320 x 50 design pixels
enum class BannerPosition { Bottom, Top };

struct AdError {
    int code = 0;
    std::string description;
};

// Codes of the service itself; load failures carry the codes of the test configuration.
inline constexpr int kNotInitialised = 101;
inline constexpr int kNothingReady = 102;
inline constexpr int kAlreadyShowing = 103;

// What a listener hears. Every callback defaults to nothing.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnInterstitialReady() {}
    virtual void OnInterstitialLoadFailed(const AdError& /*error*/) {}
    virtual void OnInterstitialShowSucceeded() {}
    virtual void OnInterstitialShowFailed(const AdError& /*error*/) {}
    virtual void OnInterstitialClicked() {}
    virtual void OnInterstitialOpened() {}
    virtual void OnInterstitialClosed() {}
    virtual void OnBannerLoaded() {}
    virtual void OnBannerLoadFailed(const AdError& /*error*/) {}
    virtual void OnBannerClicked() {}
    virtual void OnBannerScreenPresented() {}
    virtual void OnBannerScreenDismissed() {}
    virtual void OnBannerLeftApplication() {}
    virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void OnRewardedVideoOpened() {}
    virtual void OnRewardedVideoStarted() {}
    virtual void OnRewardedVideoEnded() {}
    virtual void OnRewardedVideoRewarded(const std::string& /*placement*/, int /*amount*/) {}
    virtual void OnRewardedVideoShowFailed(const AdError& /*error*/) {}
    virtual void OnRewardedVideoClicked() {}
    virtual void OnRewardedVideoClosed() {}
};

// One kind's behaviour in test mode.
struct TestFill {
    double fillRate = 1;     // 0..1: the share of loads that fill
    double loadDelay = 1;    // seconds from the request to its callback
    std::vector<AdError> failures{{204, "No fill"}};  // one is drawn for a load that fails
};

struct TestModeConfig {
    TestFill interstitial;
    TestFill banner;
    TestFill rewardedVideo;
    double closeAfter = 3;     // seconds before an interstitial's close button appears
    double videoLength = 5;    // seconds of a rewarded video; its close button comes at the end
    std::string rewardPlacement = "DefaultRewardedVideo";
    int rewardAmount = 1;
};

// All or nothing: a file that does not read leaves the defaults and says why.
Result<TestModeConfig> ParseTestModeConfig(std::string_view jsonText);

// An advert that became visible, for tests and the console.
struct ShownAd {
    AdKind kind;
    int64_t frame;
    double time;  // unscaled seconds
};

// The full-screen advert on screen, for the painter.
struct Showing {
    AdKind kind;
    double since = 0;        // unscaled seconds
    double closableAt = 0;   // the close button appears then
    bool rewarded = false;   // a video that has paid its reward
};

class AdService : public DeviceService {
public:
    explicit AdService(Device& device);
    static AdService& Of(Device& device) { return device.Service<AdService>(); }

    // Set-up, in the order a game calls them.
    void SetClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
    bool clientSideCallbacks() const { return clientSideCallbacks_; }
    // Empty when the device has none (a real device may withhold it).
    std::string AdvertiserId() const;
    // True when the configuration read and the service can run; writes what it checked to the log.
    bool ValidateIntegration();
    void SetUserId(std::string userId) { userId_ = std::move(userId); }
    const std::string& userId() const { return userId_; }
    // An empty key fails; the key itself is never written anywhere.
    bool Init(std::string_view appKey);
    bool initialised() const { return initialised_; }
    // While paused no load completes and no callback is delivered.
    void OnApplicationPause(bool paused);
    bool paused() const { return paused_; }
    // The application ends: what is on screen goes without callbacks, loads in flight are dropped.
    void OnApplicationQuit();

    bool IsInterstitialReady() const { return interstitial_.ready; }
    void LoadInterstitial();
    void ShowInterstitial();

    void LoadBanner(BannerSize size, BannerPosition position);
    void DisplayBanner();
    void HideBanner();
    bool bannerLoaded() const { return banner_.ready; }
    bool bannerVisible() const { return banner_.ready && bannerVisible_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

    bool IsRewardedVideoAvailable() const { return video_.ready; }
    void ShowRewardedVideo();

    void AddListener(AdListener* listener);
    void RemoveListener(AdListener* listener);

    // Test configuration: read from assets/ads/testmode.json at construction, replaceable.
    const TestModeConfig& config() const { return config_; }
    void SetConfig(TestModeConfig config) { config_ = std::move(config); }

    // Windowed runs wait for the player's click instead of closing adverts themselves.
    void SetInteractive(bool on) { interactive_ = on; }
    bool interactive() const { return interactive_; }
    const std::optional<Showing>& showing() const { return showing_; }
    // The player's close click: ignored before the close button has appeared.
    bool CloseShowing();
    // A click on the advert itself (the full-screen one if any, else the banner).
    void ClickAdvert();

    const std::vector<ShownAd>& shown() const { return shown_; }
    int ShownCount(AdKind kind) const;

    void OnFrameStart() override;

private:
    struct Slot {
        bool ready = false;
        bool loading = false;
        double due = 0;
        bool fills = false;
        AdError failure;
    };
    void StartLoad(Slot& slot, const TestFill& fill);
    // Completes a due load; true when it finished this call.
    bool Complete(Slot& slot);
    template <class F>
    void Tell(F&& f);
    void Record(AdKind kind);
    void Close();
    double Now() const;

    Device& device_;
    Random random_;
    TestModeConfig config_;
    bool configRead_ = false;
    bool clientSideCallbacks_ = false;
    bool initialised_ = false;
    bool paused_ = false;
    double pausedAt_ = 0;
    bool interactive_ = false;
    std::string userId_;
    Slot interstitial_, banner_, video_;
    bool bannerVisible_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::optional<Showing> showing_;
    bool bannerDismissPending_ = false;
    std::vector<AdListener*> listeners_;
    std::vector<ShownAd> shown_;
};

}  // namespace tv::ads
