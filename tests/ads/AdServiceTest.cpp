/*
 * Tests the advert service on the device's simulated time, without the game's controller, and then
 * the parser of its test configuration. Most cases Configure a fill rate and a delay, send a
 * request, Run the clock past the delay and read the service's state or the recorder's lines. A
 * service belongs to one device, so the cases that need it uninitialised or need a chosen seed
 * make a Device of their own.
 */
#include "platform/ads/AdService.h"

#include <fstream>
#include <sstream>

#include "tests/ads/Fixture.h"

namespace adstest {
namespace {

using tv::ads::AdKind;
using tv::ads::AdService;
using tv::ads::TestModeConfig;

// The service alone, initialised, without the controller.
class AdServiceTest : public AdsSceneTest {
protected:
    // The base fixture has already set its quick configuration and attached the recorder. With no
    // controller in the scene, nothing sends loads on its own, so a test hears the answers to its
    // own requests.
    AdServiceTest() {
        LoadScene("Empty", false);
        service().Init("key");
    }
    // Starts from the current configuration, so the fixture's 3 s closeAfter stays in force. With
    // a single failure in the list, the reported code can only be 512.
    void Configure(double fill, double delay) {
        TestModeConfig c = service().config();
        c.interstitial.fillRate = c.banner.fillRate = fill;
        c.interstitial.loadDelay = c.banner.loadDelay = delay;
        c.interstitial.failures = {{512, "Test failure"}};
        service().SetConfig(c);
    }
};

TEST_F(AdServiceTest, FillRateDecidesBetweenReadyAndTheConfiguredFailure) {
    struct Case {
        double fill;
        const char* heard;
    };
    for (const Case& c : {Case{1, "interstitial ready"}, Case{0, "interstitial failed 512"}}) {
        SCOPED_TRACE(c.heard);
        // The first case leaves a ready interstitial behind. It is shown and given 3.1 s, just
        // past the 3 s closeAfter, so the second case starts with none.
        if (service().IsInterstitialReady()) {
            service().ShowInterstitial();
            Run(3.1);
        }
        recorder.heard.clear();
        Configure(c.fill, 1);
        service().LoadInterstitial();
        Run(1.1);
        std::vector<std::string> interstitial;
        // Other kinds of advert report to the same recorder, so only interstitial lines are kept.
        // Comparing the whole list also proves that the load answered exactly once.
        for (const auto& h : recorder.heard)
            if (h.starts_with("interstitial")) interstitial.push_back(h);
        EXPECT_EQ(interstitial, std::vector<std::string>{c.heard});
        EXPECT_EQ(service().IsInterstitialReady(), c.fill == 1);
    }
}

TEST_F(AdServiceTest, ALoadAnswersAfterItsDelayAndNotBefore) {
    Configure(1, 2);
    service().LoadInterstitial();
    // The device steps 0.05 s at a time: 1.9 s stops short of the 2 s delay, and the further 0.15
    // s makes 2.05 s, just past it.
    Run(1.9);
    EXPECT_FALSE(service().IsInterstitialReady());
    EXPECT_TRUE(recorder.heard.empty());
    Run(0.15);
    EXPECT_TRUE(service().IsInterstitialReady());
}

TEST_F(AdServiceTest, RequestsBeforeInitialisingAndShowsWithNothingReadyFail) {
    tv::Device other;
    auto& fresh = AdService::Of(other);
    Recorder r(other);
    fresh.AddListener(&r);
    fresh.LoadInterstitial();
    fresh.LoadBanner(tv::ads::BannerSize::Standard, tv::ads::BannerPosition::Bottom);
    fresh.ShowInterstitial();
    // The device is never stepped, so these failures must have been reported inside the calls
    // themselves, in the order of the calls.
    EXPECT_EQ(r.heard, (std::vector<std::string>{"interstitial failed 101", "banner failed 101",
                                                 "interstitial show failed 102"}));
    EXPECT_FALSE(fresh.Init(""));
    EXPECT_FALSE(fresh.initialised());
    // r is destroyed before the device it listens to, so the service has to let go of it first.
    fresh.RemoveListener(&r);
}

TEST_F(AdServiceTest, OutcomesRepeatForASeed) {
    // Each call builds a new Device, so two runs share nothing but the seed. With a delay of 0 one
    // Step is enough for the answer, and 32 loads give a string of 32 marks.
    auto outcomes = [](uint64_t seed) {
        tv::DeviceOptions o;
        o.seed = seed;
        tv::Device d(o);
        auto& s = AdService::Of(d);
        TestModeConfig c;
        c.interstitial.fillRate = 0.5;
        c.interstitial.loadDelay = 0;
        s.SetConfig(c);
        s.Init("key");
        std::string seen;
        for (int i = 0; i < 32; ++i) {
            s.LoadInterstitial();
            d.Step();
            seen += s.IsInterstitialReady() ? '1' : '0';
            // A ready interstitial has to be used up, or the next round would read '1' without a
            // new load having been filled.
            if (s.IsInterstitialReady()) {
                s.ShowInterstitial();
                s.OnApplicationQuit();  // takes it off the screen at once
            }
        }
        return seen;
    };
    EXPECT_EQ(outcomes(3), outcomes(3));
    // Both marks must occur: a string of one kind alone would repeat without showing that the seed
    // decides anything.
    EXPECT_NE(outcomes(3).find('0'), std::string::npos);
    EXPECT_NE(outcomes(3).find('1'), std::string::npos);
}

TEST_F(AdServiceTest, InteractiveAdvertsCloseOnlyOnceTheirButtonIsUp) {
    service().SetInteractive(true);
    Configure(1, 0);
    service().LoadInterstitial();
    dev.Step();
    service().ShowInterstitial();
    ASSERT_TRUE(service().showing().has_value());
    // At 2.9 s the 3 s closeAfter has not passed, so the close is refused. After 5 s more the same
    // call succeeds.
    Run(2.9);
    EXPECT_FALSE(service().CloseShowing());
    Run(5);  // no close of its own while the player is at the window
    ASSERT_TRUE(service().showing().has_value());
    EXPECT_TRUE(service().CloseShowing());
    EXPECT_FALSE(service().showing().has_value());
    EXPECT_TRUE(recorder.Heard("interstitial closed"));
}

TEST_F(AdServiceTest, ABannerShowsItselfWhenLoadedAndIsRecorded) {
    Configure(1, 0.5);
    service().LoadBanner(tv::ads::BannerSize::Standard, tv::ads::BannerPosition::Bottom);
    service().DisplayBanner();
    EXPECT_FALSE(service().bannerVisible());  // nothing to show yet
    Run(0.6);
    EXPECT_TRUE(service().bannerVisible());
    EXPECT_EQ(service().ShownCount(AdKind::Banner), 1);
    // The count follows showings, not loads: hiding the banner and displaying it again takes it
    // from 1 to 2 with no new load.
    service().HideBanner();
    service().DisplayBanner();
    EXPECT_EQ(service().ShownCount(AdKind::Banner), 2);
}

TEST(AdConfigTest, TheShippedConfigurationReadsAndBadOnesSayWhy) {
    // Reads the real asset, so an edit that breaks a parser rule, or changes how many interstitial
    // failures it lists, fails here.
    std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/assets/ads/testmode.json");
    std::stringstream text;
    text << in.rdbuf();
    auto shipped = tv::ads::ParseTestModeConfig(text.str());
    ASSERT_TRUE(shipped.ok()) << shipped.error();
    EXPECT_EQ(shipped->interstitial.failures.size(), 2u);

    struct Case {
        const char* json;
        const char* error;
    };
    // Errors are compared as whole texts, each naming the part at fault, so rewording a parser
    // message means changing it here as well.
    const Case bad[] = {
        {"[]", "not a JSON object"},
        {R"({"banner": {"fillRate": 1.5}})", "banner.fillRate must be from 0 to 1"},
        {R"({"interstitial": {"loadDelay": "soon"}})", "interstitial.loadDelay must be a number"},
        {R"({"rewardedVideo": {"failures": []}})", "rewardedVideo.failures must be a list of one or more"},
        {R"({"banner": {"failures": [{"code": "x", "description": "y"}]}})",
         "banner.failures: each needs an integer code and a description"},
        {R"({"reward": {"placement": 3}})", "reward needs a placement text and an integer amount"},
    };
    for (const Case& c : bad) {
        auto r = tv::ads::ParseTestModeConfig(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_EQ(r.error(), c.error);
    }
}

}  // namespace
}  // namespace adstest
