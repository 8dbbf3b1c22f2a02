/*
 * Tests the game's adverts controller against the service in test mode: its start, timed loads,
 * rules for showing, retries, the video prompt and the daily counters. A case loads a scene
 * holding the controller, moves the device's clock with Run, and checks the service, the log or
 * the recorder. The controller requests its interstitial and banner 3 s after the first frame, and
 * the fixture's delays add 1 s and 0.5 s, which explains most of the run times. The first
 * controller stays in mInstance across scene loads, so a case that loads several scenes goes on
 * with the same one.
 */
#include "ads/AdsController.h"

#include <gmock/gmock.h>

#include "profile/UserData.h"
#include "tests/ads/Fixture.h"

namespace adstest {
namespace {

using tv::ads::AdKind;

class AdsControllerTest : public AdsSceneTest {};

TEST_F(AdsControllerTest, CreationInitialisesTheServiceAndLogsNoIdentifiers) {
    LoadScene("MainMenu");
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(AdsController::hasOne);
    EXPECT_TRUE(Logged("Ads Awake"));
    EXPECT_TRUE(Logged("Advertiser id: present"));
    EXPECT_TRUE(Logged("Integration check: passed"));
    EXPECT_TRUE(Logged(std::string("Engine version: ") + tv::Device::EngineVersion()));
    EXPECT_TRUE(service().initialised());
    EXPECT_TRUE(service().clientSideCallbacks());
    EXPECT_EQ(service().userId(), "uniqueUserId");
    EXPECT_EQ(AdsController::AppKeyInUse(), "7b19d2f0");
    // Neither the key nor the advertiser id reaches the log.
    std::string id = service().AdvertiserId();
    // An empty id would be found in any line, so the search below needs a real one to mean
    // something.
    ASSERT_FALSE(id.empty());
    // Searches whatever has been logged so far, so a new message that prints either value fails
    // here without a check of its own.
    for (const auto& line : dev.log().Lines()) {
        EXPECT_EQ(line.text.find("7b19d2f0"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
    }
}

TEST_F(AdsControllerTest, ALaterControllerRemovesItselfAndTheFirstKeepsWorking) {
    LoadScene("MainMenu");
    AdsController* first = controller();
    LoadScene("StoreScene");
    EXPECT_TRUE(Logged("Ads Awake - has one"));
    // One step lets the later controller's removal take effect before the objects are counted.
    dev.Step();
    EXPECT_EQ(controller(), first);
    EXPECT_EQ(dev.world().FindObjectsOfType<AdsController>().size(), 1u);
    EXPECT_EQ(dev.world().FindObjectsOfType<SpareAdManager>().size(), 1u);
    Run(4);  // loads come 3 s after the first frame, from the first controller only
    EXPECT_TRUE(service().IsInterstitialReady());
}

TEST_F(AdsControllerTest, AdvertsLoadThreeSecondsAfterTheFirstFrame) {
    LoadScene("MainMenu");
    // 2.9 s and then 3.1 s lie on either side of the 3 s wait. The last 1.1 s outlasts both
    // delays, 1 s for the interstitial and 0.5 s for the banner.
    Run(2.9);
    EXPECT_FALSE(Logged("LoadInterstitial"));
    Run(0.2);
    EXPECT_TRUE(Logged("LoadInterstitial"));
    Run(1.1);
    EXPECT_TRUE(service().IsInterstitialReady());
    EXPECT_TRUE(service().bannerLoaded());
}

// The draw is the device's next integer from 0 to 999; a copy of its generator tells the test what
// it will be, so the rate can sit just above or at it.
TEST_F(AdsControllerTest, InterstitialRuleFollowsTheFlagReadinessAndTheDraw) {
    struct Case {
        const char* what;
        bool adFlag;
        bool ready;
        int rateFromDraw;  // rateArg = r + this
        int fixedRate;     // used when >= 0
        bool shown;
    };
    const Case cases[] = {
        {"ad flag off, rate 1000", false, true, 0, 1000, false},
        {"nothing ready", true, false, 0, 1000, false},
        {"r below the rate", true, true, 1, -1, true},
        {"r equal to the rate", true, true, 0, -1, false},
        {"rate 0", true, true, 0, 0, false},
        {"rate 1000", true, true, 0, 1000, true},
    };
    LoadScene("MainMenu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDataController::SetAdMob(c.adFlag ? 1 : 0);
        if (c.ready && !service().IsInterstitialReady()) {
            service().LoadInterstitial();
            Run(1.1);
        }
        if (!c.ready) {
            // Use up the ready one.
            service().ShowInterstitial();
            // Closing makes the controller request the next one. 3.1 s is past the close at 3 s
            // but well short of the 1 s that load takes, so nothing is ready yet.
            Run(3.1);
            ASSERT_FALSE(service().IsInterstitialReady());
        }
        ASSERT_EQ(service().IsInterstitialReady(), c.ready);
        // Copied straight before the call, after the runs above, because any number drawn in
        // between would leave the copy behind the device's generator.
        tv::Random copy = dev.random();
        int r = copy.RangeInclusive(0, 999);
        // The draw must be below the rate. For a draw of 412, rateFromDraw 1 gives a rate of 413
        // and the advert shows; 0 gives 412 and it does not.
        int rate = c.fixedRate >= 0 ? c.fixedRate : r + c.rateFromDraw;
        // The service goes on counting through the cases, so only the difference belongs to this
        // one.
        int before = service().ShownCount(AdKind::Interstitial);
        dev.log().Clear();
        controller()->ShowInterstitial(rate);
        EXPECT_EQ(service().ShownCount(AdKind::Interstitial) - before, c.shown ? 1 : 0);
        if (!c.ready) {
            // The chance is lost, and a new interstitial is on its way.
            EXPECT_TRUE(Logged("ShowInterstitial: no interstitial ready"));
            EXPECT_TRUE(Logged("LoadInterstitial"));
            Run(1.1);
            EXPECT_TRUE(service().IsInterstitialReady());
        }
        Run(3.1);  // a shown one closes headless once its close button is up
    }
}

TEST_F(AdsControllerTest, AClosedInterstitialRequestsTheNext) {
    LoadScene("MainMenu");
    Run(4.5);
    ASSERT_TRUE(service().IsInterstitialReady());
    controller()->ShowInterstitial(1000);
    EXPECT_FALSE(service().IsInterstitialReady());
    // 3.05 s is one 0.05 s step past the 3 s close, and the 1.05 s below is likewise one step past
    // the 1 s load that the close sets off.
    Run(3.05);
    EXPECT_TRUE(recorder.Heard("interstitial closed"));
    Run(1.05);
    EXPECT_TRUE(service().IsInterstitialReady());
}

TEST_F(AdsControllerTest, BannerShowsWithTheFlagAndHidesWhatever) {
    LoadScene("CRScene1");
    Run(4);
    ASSERT_TRUE(service().bannerLoaded());
    UserDataController::SetAdMob(0);
    // A banner loaded in this scene is already up, so it is hidden first; otherwise its visibility
    // would not tell whether ShowBanner obeyed the flag.
    controller()->HideBanner();
    controller()->ShowBanner();
    EXPECT_FALSE(service().bannerVisible());
    UserDataController::SetAdMob(1);
    controller()->ShowBanner();
    EXPECT_TRUE(service().bannerVisible());
    // Hiding has to work with the flag off, or a banner already up when adverts are turned off
    // would stay on the screen.
    UserDataController::SetAdMob(0);
    controller()->HideBanner();
    EXPECT_FALSE(service().bannerVisible());
}

TEST_F(AdsControllerTest, ALoadedBannerStaysUpOnlyInCopsAndRobbersScenes) {
    struct Case {
        const char* scene;
        bool visible;
    };
    for (const Case& c : {Case{"MainMenu", false}, Case{"CRScene2", true}, Case{"CRScene3_1", true},
                          Case{"FreeRun", false}}) {
        SCOPED_TRACE(c.scene);
        // Only the first pass creates a lasting controller. The four passes take 2.4 s in all, so
        // its own load at 3 s never mixes with the one requested here.
        LoadScene(c.scene);
        controller()->LoadBanner();
        Run(0.6);
        EXPECT_TRUE(recorder.Heard("banner loaded"));
        EXPECT_EQ(service().bannerVisible(), c.visible);
        recorder.heard.clear();
    }
}

TEST_F(AdsControllerTest, BannerFailuresRetryWithBackOffResetByALoad) {
    auto config = service().config();
    config.banner.fillRate = 0;
    config.banner.loadDelay = 0;
    service().SetConfig(config);
    LoadScene("MainMenu");
    // The failures start at 3 s and the waits add up to 1235 s, so the ninth comes at about 1238 s
    // and a tenth not before 1838 s. 1400 s therefore gives exactly eight gaps.
    Run(1400);  // the first load is the controller's own, 3 s in
    std::vector<double> gaps;
    for (size_t i = 1; i < recorder.bannerFailures.size(); ++i)
        gaps.push_back(std::round(recorder.bannerFailures[i] - recorder.bannerFailures[i - 1]));
    // The wait doubles from 5 s; after 320 it would be 640, but kBannerRetryMax holds it at 600.
    EXPECT_THAT(gaps, ::testing::ElementsAre(5, 10, 20, 40, 80, 160, 320, 600));
    EXPECT_FLOAT_EQ(controller()->bannerRetryDelay(), AdsController::kBannerRetryMax);

    config.banner.fillRate = 1;
    service().SetConfig(config);
    // Brings the clock to 2000 s, past the retry due at about 1838 s, which now succeeds.
    Run(600);
    ASSERT_TRUE(service().bannerLoaded());
    EXPECT_FLOAT_EQ(controller()->bannerRetryDelay(), AdsController::kBannerRetryFirst);
    // No retry is left waiting after the load.
    size_t failures = recorder.bannerFailures.size();
    // Longer than the longest wait of 600 s, so a retry still pending would have fired by the end.
    Run(700);
    EXPECT_EQ(recorder.bannerFailures.size(), failures);
}

TEST_F(AdsControllerTest, AServiceThatDidNotStartIsAskedAgainOnTheSameSchedule) {
    AdsController::appKey = "";  // refused: every request fails within the call
    LoadScene("MainMenu");
    // The key was read while the scene loaded, so it can be put back at once. It is static and
    // would otherwise carry over into other tests.
    AdsController::appKey = "7b19d2f0";
    EXPECT_TRUE(Logged("Ads: the service did not initialise"));
    // Failures fall at about 3, 8, 18 and 38 s and the next at 78 s, so 40 s holds four. First to
    // last is 5 + 10 + 20 = 35 s.
    Run(40);
    ASSERT_EQ(recorder.bannerFailures.size(), 4u);
    EXPECT_TRUE(recorder.Heard("banner failed 101"));
    EXPECT_NEAR(recorder.bannerFailures[3] - recorder.bannerFailures[0], 35, 0.1);
}

TEST_F(AdsControllerTest, RewardedVideoBehindThePrompt) {
    LoadScene("MainMenu");
    // The first video needs 2 s to load, so a request at this point finds none and only logs that.
    controller()->ShowRewardedVideo();
    EXPECT_TRUE(Logged("ShowRewardedVideo: no rewarded video available"));
    Run(2.1);
    EXPECT_TRUE(controller()->isRewardVideoReadyForPlay);

    controller()->ShowRewardedVideoWithTip(static_cast<int>(RewardVideoTipType::Resurgence));
    EXPECT_TRUE(tip()->activeSelf());
    EXPECT_EQ(tipLabel()->text(), "Watch video to revive!");
    // The video starts from this button, not from opening the prompt; the last part of the test
    // opens and closes the prompt and the count stays at 1.
    controller()->WatchBtnPressed();
    EXPECT_FALSE(tip()->activeSelf());
    EXPECT_FALSE(controller()->isRewardVideoReadyForPlay);
    EXPECT_EQ(service().ShownCount(AdKind::RewardedVideo), 1);
    // 5.1 s outlasts the 5 s video, whose end brings the reward and the close. The 2.1 s further
    // down outlasts the 2 s load of the next video.
    Run(5.1);
    EXPECT_TRUE(Logged("Rewarded video rewarded: DefaultRewardedVideo x1"));
    EXPECT_TRUE(recorder.Heard("video closed"));
    Run(2.1);
    EXPECT_TRUE(controller()->isRewardVideoReadyForPlay);

    controller()->ShowRewardedVideoWithTip(0);
    controller()->CloseBtnPressed();
    EXPECT_FALSE(tip()->activeSelf());
    EXPECT_EQ(service().ShownCount(AdKind::RewardedVideo), 1);
}

TEST_F(AdsControllerTest, APromptTypeOutsideTheTableShowsNothing) {
    LoadScene("MainMenu");
    // The label gets a text of its own first, so that a write to it would be noticed even while
    // the panel stays closed.
    tipLabel()->SetText("before");
    for (int type : {-1, 5, 99}) {
        controller()->ShowRewardedVideoWithTip(type);
        EXPECT_FALSE(tip()->activeSelf()) << type;
        EXPECT_EQ(tipLabel()->text(), "before") << type;
    }
}

TEST_F(AdsControllerTest, PauseAndResumeReachTheServiceAndHoldItsLoads) {
    LoadScene("MainMenu");
    // The interstitial was requested at 3 s, so the pause falls inside its 1 s load. Five paused
    // seconds would be ample to finish it, so finding nothing ready shows the load was held.
    Run(3.1);
    dev.ApplicationPause(true);
    EXPECT_TRUE(Logged("OnApplicationPause: paused"));
    EXPECT_TRUE(service().paused());
    Run(5);
    EXPECT_FALSE(service().IsInterstitialReady());
    dev.ApplicationPause(false);
    EXPECT_TRUE(Logged("OnApplicationPause: resumed"));
    Run(1.1);
    EXPECT_TRUE(service().IsInterstitialReady());
    dev.Quit();
    EXPECT_TRUE(Logged("OnApplicationQuit"));
}

// ---- first login and the daily counters ----

std::chrono::system_clock::time_point Utc(int y, unsigned m, unsigned d, int h, int min) {
    // sys_days counts in UTC, so the result does not depend on the zone SetZone has chosen; only
    // the reading of the local date does.
    return std::chrono::sys_days(std::chrono::year(y) / m / d) + std::chrono::hours(h) + std::chrono::minutes(min);
}

// POSIX zone offsets count westward, so the -3 below means east of UTC. Login days change at local
// midnight, not after 24 hours: one hour between the first two clocks is enough to reach day 2.
TEST_F(AdsControllerTest, DailyCountersFollowTheLocalDate) {
    // Three hours east of UTC: 20:30 UTC is 23:30 on the same local day, 21:30 UTC is past midnight.
    SetZone("XYZ-3");
    dev.time().SetClock(Utc(2026, 3, 10, 20, 30));
    LoadScene("MainMenu");
    ASSERT_TRUE(controller()->IsSetFirstLoginTime());
    EXPECT_EQ(controller()->GetLoginDays(), 1);
    controller()->AddRewardVideoHomeCount();
    controller()->AddRewardVideoHomeCount();
    // The login day leads the key, so each day has its own counter: day 2 starts from 0 with
    // nothing reset, and day 1 keeps its 2.
    EXPECT_EQ(dev.prefs().GetInt("1RewardVideoHomeCount_", 0), 2);

    dev.time().SetClock(Utc(2026, 3, 10, 21, 30));
    EXPECT_EQ(controller()->GetLoginDays(), 2);
    EXPECT_EQ(controller()->GetRewardVideoHomeCount(), 0);
    controller()->AddRewardVideoHomeCount();
    EXPECT_EQ(dev.prefs().GetInt("2RewardVideoHomeCount_", 0), 1);
    EXPECT_EQ(dev.prefs().GetInt("1RewardVideoHomeCount_", 0), 2);

    dev.time().SetClock(Utc(2026, 3, 12, 9, 0));
    EXPECT_EQ(controller()->GetLoginDays(), 3);
}

TEST_F(AdsControllerTest, StartKeepsAStoredFirstLoginAndReplacesAnUnreadableOne) {
    struct Case {
        const char* stored;
        bool kept;
    };
    for (const Case& c : {Case{"-8584034518704775808", true}, Case{"garbage", false}, Case{"0", false}}) {
        SCOPED_TRACE(c.stored);
        // Stored before the scene loads, because the controller decides during the load whether to
        // keep the value.
        dev.prefs().SetString("FirstLoginTime", c.stored);
        dev.time().SetClock(Utc(2027, 1, 5, 12, 0));
        LoadScene("MainMenu");
        std::string now = dev.prefs().GetString("FirstLoginTime", "");
        EXPECT_EQ(now == c.stored, c.kept);
        // The day of the first login counts as 1, so a replaced value gives 1 and the kept one
        // gives 13, twelve dates later.
        EXPECT_EQ(controller()->GetLoginDays(), c.kept ? 13 : 1);
        // Let the next case start with a fresh controller.
        tv::DestroyImmediate(controller()->gameObject());
    }
}

TEST_F(AdsControllerTest, SpareManagerIsAnAlwaysUnavailableSource) {
    LoadScene("MainMenu");
    SpareAdManager* spare = SpareAdManager::mInstance.get();
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(SpareAdManager::IsShowingIncentivizedAd);
    spare->FetchInterstitialAd();
    spare->FetchIncentivizedAd();
    spare->ShowInterstitialAd(1000);
    spare->ShowIncentivizedAd();
    spare->ShowBannerAd();
    EXPECT_FALSE(spare->IsAvailableInterstitialAd());
    EXPECT_FALSE(spare->IsAvailableIncentivizedAd());
    // No time is run in this test, so an advert listed here could only have come from the calls
    // above.
    EXPECT_TRUE(service().shown().empty());
}

}  // namespace
}  // namespace adstest
