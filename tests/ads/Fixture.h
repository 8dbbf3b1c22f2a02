#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "ads/Register.h"
#include "ads/SpareAdManager.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"
#include "profile/UserData.h"

namespace adstest {

// Every callback the service makes, as one line each, with the unscaled time it came at.
struct Recorder : tv::ads::AdListener {
    explicit Recorder(tv::Device& d) : dev(d) {}
    tv::Device& dev;
    std::vector<std::string> heard;
    std::vector<double> bannerFailures;
    void Note(std::string s) { heard.push_back(std::move(s)); }
    bool Heard(const std::string& s) const { return std::find(heard.begin(), heard.end(), s) != heard.end(); }
    void OnInterstitialReady() override { Note("interstitial ready"); }
    void OnInterstitialLoadFailed(const tv::ads::AdError& e) override { Note("interstitial failed " + std::to_string(e.code)); }
    void OnInterstitialShowFailed(const tv::ads::AdError& e) override { Note("interstitial show failed " + std::to_string(e.code)); }
    void OnInterstitialOpened() override { Note("interstitial opened"); }
    void OnInterstitialClosed() override { Note("interstitial closed"); }
    void OnBannerLoaded() override { Note("banner loaded"); }
    void OnBannerLoadFailed(const tv::ads::AdError& e) override {
        Note("banner failed " + std::to_string(e.code));
        bannerFailures.push_back(dev.time().unscaledTime());
    }
    void OnRewardedVideoAvailabilityChanged(bool a) override { Note(a ? "video available" : "video unavailable"); }
    void OnRewardedVideoRewarded(const std::string& p, int n) override { Note("rewarded " + p + " " + std::to_string(n)); }
    void OnRewardedVideoClosed() override { Note("video closed"); }
};

// A device whose advert service runs a test configuration set by the test (quick, full fill by
// default), and a scene holding the controller with its prompt panel and label. The wall clock is
// the device's, held where the test puts it; the local zone is fixed for the test's life.
class AdsSceneTest : public ::testing::Test {
protected:
    explicit AdsSceneTest(uint64_t seed = 7) : dev(Options(seed)) {
        tv::RegisterUiComponents();
        RegisterAdsComponents();
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        SetZone("UTC0");
        tv::ads::TestModeConfig c;
        c.interstitial.loadDelay = 1;
        c.banner.loadDelay = 0.5;
        c.rewardedVideo.loadDelay = 2;
        c.closeAfter = 3;
        c.videoLength = 5;
        service().SetConfig(c);
        service().AddListener(&recorder);
        // A new player: the main menu's first-run mark, which turns adverts on.
        UserDataController::SetOldUser(false);
    }
    ~AdsSceneTest() override {
        service().RemoveListener(&recorder);
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static tv::DeviceOptions Options(uint64_t seed) {
        tv::DeviceOptions o;
        o.seed = seed;
        o.fps = 20;  // advert rules count seconds, not frames
        return o;
    }
    static void SetZone(const char* posixZone) {
        setenv("TZ", posixZone, 1);
        tzset();
    }
    // A scene named `name` with the controller (and the spare manager when asked).
    void LoadScene(const std::string& name, bool withController = true) {
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "TipRoot"},
                           {"children",
                            {{{"name", "Tip"},
                              {"active", false},
                              {"children", {{{"name", "Label"}, {"components", {{{"type", "UILabel"}}}}}}}}}}});
        if (withController)
            objects.push_back({{"name", "AdsController"},
                               {"components",
                                {{{"type", "AdsController"},
                                  {"rewardVideoTipUINode", {{"ref", "TipRoot/Tip"}}},
                                  {"rewardVideoTipLabel", {{"ref", "TipRoot/Tip/Label"}}}},
                                 {{"type", "SpareAdManager"}}}}});
        nlohmann::json scene = {{"objects", objects}};
        auto r = dev.scenes().LoadSceneFromJson(name, scene, name + ".json");
        ASSERT_TRUE(r.ok()) << r.error();
    }
    void Run(double seconds) { dev.RunSeconds(seconds); }
    tv::ads::AdService& service() { return tv::ads::AdService::Of(dev); }
    AdsController* controller() { return AdsController::mInstance.get(); }
    tv::GameObject* tip() { return tv::FindObjectIncludingInactive(dev, "TipRoot/Tip"); }
    tv::UILabel* tipLabel() {
        auto* t = tip();
        auto* l = t ? tv::FindObjectIncludingInactive(dev, "TipRoot/Tip/Label") : nullptr;
        return l ? l->GetComponent<tv::UILabel>() : nullptr;
    }
    bool Logged(const std::string& line) { return dev.log().Contains(line); }

    tv::Device dev;
    Recorder recorder{dev};

private:
    std::optional<std::string> savedTz_;
};

}  // namespace adstest
