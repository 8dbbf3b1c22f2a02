// The main menu on a fresh device: consent, the rating pop-up, the data-privacy panels, the follow
// buttons and the way to every mode; the loading scene and the more-games screen.
#include <chrono>
#include <thread>

#include "ads/AdsController.h"
#include "frontend/MainMenuDirector.h"
#include "frontend/MenuSceneButton.h"
#include "frontend/SNSReward.h"
#include "platform/web/Web.h"
#include "profile/UserData.h"
#include "tests/frontend/Fixture.h"
#include "tests/web/TestServer.h"

namespace frontendtest {
namespace {

// Full paths of the panels that can be up once the menu scene has loaded. Child names are appended
// to them, so they end without a slash.
const std::string kMenu = "UI Root/Panel(Menu)";
const std::string kTerms = "UI Root/Panel(Terms)";
const std::string kRating = "UI Root/Panel(Rating)";

// The helpers read or write the fixture's device directly. Preferences written here take effect at
// the next Load, so call Consent and SetLogins before it.
class MainMenuTest : public MenuSceneTest {
protected:
    bool AcceptEnabled() { return Get<tv::UIImageButton>(kTerms + "/Image Button(Accept)")->isEnabled(); }
    // The list grows over a whole test, oldest first, and a scene load does not start it again.
    // Compare it whole to pin the order, or look at back() for the latest tap.
    const std::vector<std::string>& Opened() { return tv::web::WebService::Of(dev).opened(); }
    // Writes the same key and value that Accept stores, so the next load goes past the terms panel
    // without tapping through it.
    void Consent() { dev.prefs().SetInt("GDPRToggleStatus", 1); }
    // Each start of the game counts a login; loading the menu again does not.
    void SetLogins(int n) { dev.prefs().SetInt("LoginCount_" + UserDataController::GetStrVersion(), n); }
};

TEST_F(MainMenuTest, ConsentOpensFirstAndIsStoredOnlyWhenAcceptIsPressed) {
    Load("MainMenu");
    EXPECT_TRUE(Active(kTerms));
    EXPECT_FALSE(Active(kMenu));
    EXPECT_FALSE(AcceptEnabled());
    Tap(kTerms + "/Image Button(Accept)");
    EXPECT_TRUE(Active(kTerms)) << "a disabled Accept does nothing";

    Tap(kTerms + "/Checkbox");
    EXPECT_TRUE(AcceptEnabled());
    // HasKey is asked rather than GetInt, because a default of 0 could not tell "never written"
    // from a stored refusal.
    EXPECT_FALSE(dev.prefs().HasKey("GDPRToggleStatus")) << "the tick alone stores nothing";
    Tap(kTerms + "/Checkbox");
    EXPECT_FALSE(AcceptEnabled());
    // Quitting here leaves no consent: the panel comes back.
    Load("MainMenu");
    EXPECT_TRUE(Active(kTerms));

    // One tap is enough here because the reload brought the box back unticked; the earlier ticks
    // left nothing behind.
    Tap(kTerms + "/Checkbox");
    Tap(kTerms + "/Image Button(Accept)");
    EXPECT_EQ(dev.prefs().GetInt("GDPRToggleStatus", 0), 1);
    EXPECT_EQ(UserDataController::GetGDPRVersion(), "v0.0.0") << "the version stays as written";
    EXPECT_FALSE(Active(kTerms));
    // Either panel will do: the rating pop-up may take the menu's place once consent is given, and
    // its draw is not what this test is about.
    EXPECT_TRUE(Active(kMenu) || Active(kRating));

    Load("MainMenu");
    EXPECT_FALSE(Active(kTerms)) << "shown once";
}

// With consent already stored the panel opens ticked and with Accept enabled, the reverse of the
// first run, so Accept serves as the way back to the menu.
TEST_F(MainMenuTest, TheTermsCanBeReadAgainAndTheirPagesOpenFromTheBuildsLinks) {
    Consent();
    Load("MainMenu");
    ASSERT_TRUE(Active(kMenu));
    Tap(kMenu + "/Image Button(Terms)");
    EXPECT_TRUE(Active(kTerms));
    EXPECT_TRUE(Get<tv::UIToggle>(kTerms + "/Checkbox")->value());
    EXPECT_TRUE(AcceptEnabled());
    Tap(kTerms + "/Image Button(PrivacyPolicy)");
    Tap(kTerms + "/Image Button(TermsOfUse)");
    // Comparing the whole list checks the order of the two pages and also that opening the panel
    // opened no page by itself.
    EXPECT_EQ(Opened(), (std::vector<std::string>{std::string(tv::web::Link("PrivacyPolicy")),
                                                  std::string(tv::web::Link("TermsOfUse"))}));
    Tap(kTerms + "/Image Button(Accept)");
    EXPECT_TRUE(Active(kMenu));
    EXPECT_FALSE(Active(kTerms));
}

TEST_F(MainMenuTest, DeletingTheGameDataStartsAfreshWithTheConsentPanel) {
    Consent();
    UserDataController::SetCoins(5000);
    Load("MainMenu");
    Tap(kMenu + "/Image Button(Privacy)");
    EXPECT_TRUE(Active("UI Root/Panel(PrivacyData)"));
    EXPECT_FALSE(Active(kMenu));
    Tap("UI Root/Panel(PrivacyData)/Image Button(EngineData)");
    // The list was empty until now, so a size of one shows that the tap opened exactly one page.
    EXPECT_EQ(Opened().size(), 1u) << "the data-privacy page";
    Tap("UI Root/Panel(PrivacyData)/Image Button(GameData)");
    EXPECT_TRUE(Active("UI Root/Panel(GameData)"));
    Tap("UI Root/Panel(GameData)/Image Button(Back)");
    EXPECT_TRUE(Active("UI Root/Panel(PrivacyData)"));
    Tap("UI Root/Panel(PrivacyData)/Image Button(GameData)");
    Tap("UI Root/Panel(GameData)/Image Button(Delete)");
    // Gives the deletion one more frame before the checks, which expect the menu scene loaded
    // afresh.
    dev.Step();
    EXPECT_EQ(Scene(), "MainMenu");
    // Asks only that the 5000 coins are gone, so the test does not depend on how much a new player
    // starts with.
    EXPECT_NE(UserDataController::GetCoins(), 5000);
    // Consent was stored before the first load, so the panel can only be back because the deletion
    // took that preference with it.
    EXPECT_TRUE(Active(kTerms));
}

// The pop-up draws one chance in four; reloading the menu gives it its chances.
bool RatingShowsWithin(MainMenuTest& t, int loads) {
    // Stops at the first load that shows the pop-up and leaves it on screen, so the caller can tap
    // its buttons straight away. After a false result the last loaded menu is up.
    for (int i = 0; i < loads; ++i) {
        t.Load("MainMenu");
        if (t.Active(kRating)) return true;
    }
    return false;
}

TEST_F(MainMenuTest, RatingPopUpWaitsForTheTenthLoginAndStopsOnceRated) {
    Consent();
    // A game start that adds one login to these eight makes nine, still short of the tenth. If the
    // pop-up were allowed already, 20 loads would all miss it with a chance of 0.75^20, about 0.3
    // percent.
    SetLogins(8);
    for (int i = 0; i < 20; ++i) {
        Load("MainMenu");
        ASSERT_FALSE(Active(kRating)) << "before the tenth login";
    }
    struct Case {
        const char* button;
        bool marksRated;
    };
    // Later leaves the player unrated, so the pop-up may return. RateNow and Never both set the
    // rated mark, which ends it for this version.
    for (const Case& c : {Case{"Image Button(Later)", false}, Case{"Image Button(RateNow)", true},
                          Case{"Image Button(Never)", true}}) {
        SCOPED_TRACE(c.button);
        SetLogins(12);
        // The mark left by the previous case would keep the pop-up away, so it is removed before
        // each one. Like the login count, it is kept per version.
        dev.prefs().DeleteKey("HasRatedOurGame_" + UserDataController::GetStrVersion());
        // At one chance in four, 60 loads in a row miss with a chance of 0.75^60, about 3 in 100
        // million, so a failure here means the pop-up is blocked.
        ASSERT_TRUE(RatingShowsWithin(*this, 60));
        EXPECT_FALSE(Active(kMenu));
        Tap(kRating + "/" + c.button);
        EXPECT_TRUE(Active(kMenu));
        EXPECT_FALSE(Active(kRating));
        EXPECT_EQ(UserDataController::HasRatedInAppstore(), c.marksRated);
        if (c.marksRated) {
            // Thirty misses by luck alone have a chance of about 0.02 percent, so a false result
            // means the mark holds the pop-up back.
            EXPECT_FALSE(RatingShowsWithin(*this, 30)) << "never again";
        }
    }
}

TEST_F(MainMenuTest, EachFollowButtonPaysOnceAndIsGoneFromThenOn) {
    Consent();
    Load("MainMenu");
    // Read after the load, so the checks below measure just the payments: 300 for the first button
    // and 600 once both are done.
    const int coins = UserDataController::GetCoins();
    Tap(kMenu + "/Image Button(Facebook)");
    EXPECT_EQ(UserDataController::GetCoins(), coins + 300);
    EXPECT_EQ(dev.prefs().GetInt("FollowFacebook", 0), 1);
    EXPECT_EQ(Opened(), std::vector<std::string>{std::string(tv::web::Link("Facebook"))});
    EXPECT_FALSE(Active(kMenu + "/Image Button(Facebook)"));
    // Goes to the event system itself because its result is wanted: false says that the hidden
    // button took no tap.
    EXPECT_FALSE(tv::UIEventSystem::Of(dev).Tap(Obj(kMenu + "/Image Button(Facebook)"))) << "nothing to tap";
    // Calls the handler past the event system, so being hidden no longer protects the purse and
    // the handler itself has to refuse the second payment.
    Get<SNSReward>(kMenu + "/Image Button(Facebook)")->OnClick();
    EXPECT_EQ(UserDataController::GetCoins(), coins + 300) << "a call by name pays nothing more";

    Load("MainMenu");
    // The new scene has a new button, which can know of the earlier tap only through the stored
    // FollowFacebook value. Twitter has its own key and is still offered.
    EXPECT_FALSE(Active(kMenu + "/Image Button(Facebook)"));
    EXPECT_TRUE(Active(kMenu + "/Image Button(Twitter)"));
    Tap(kMenu + "/Image Button(Twitter)");
    EXPECT_EQ(dev.prefs().GetInt("FollowTwitter", 0), 1);
    EXPECT_EQ(UserDataController::GetCoins(), coins + 600);
}

// No consent is stored here, so the marks are set by the load itself, whichever panel is on top.
TEST_F(MainMenuTest, FirstRunMarksTurnAdvertsOffOnlyForPlayersFromBeforeThem) {
    Load("MainMenu");
    EXPECT_FALSE(UserDataController::GetOldUser());
    // The first load has already used up the first-run mark by the time the test can look at it.
    EXPECT_FALSE(UserDataController::IsFirstUseApp());
    EXPECT_TRUE(UserDataController::GetAdMob());
    // The second load is no longer a first run, yet it still reads the old-player mark and turns
    // the adverts off.
    UserDataController::SetOldUser(true);
    Load("MainMenu");
    EXPECT_FALSE(UserDataController::GetAdMob());
}

TEST_F(MainMenuTest, EveryModeIsReachedFromTheMenu) {
    Consent();
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {
        {"Image Button(Online)", "MultiplayerSelect"},
        {"Image Button(Local)", "LocalMultiplayerSelect"},
        {"Image Button(LocalBattles)", "SingleplayerSelect"},
        {"Image Button(Store)", "StoreScene"},
        {"Image Button(MoreGame)", "MoreGame"},
        {"Image Button(Battle)", "FreeRun"},
        {"Image Button(TeamBattle)", "FreeRun2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each tap leaves the menu, so every case needs its own load. The check after it makes
        // sure that no other panel has taken the menu's place.
        Load("MainMenu");
        ASSERT_TRUE(Active(kMenu));
        Tap(kMenu + "/" + c.button);
        EXPECT_EQ(Scene(), c.scene);
    }
}

TEST_F(MainMenuTest, TheMenuShowsATipAndTheStoredLookSpeed) {
    Consent();
    struct Case {
        float stored;
        float slider;
    };
    // The slider maps speeds from 1 to 7 onto 0 to 1 as (stored - 1) / 6. For 3.2 that is 2.2 / 6
    // = 0.3666667, while 1 and 7 give the two ends.
    for (const Case& c : {Case{3.2f, 0.3666667f}, Case{1, 0}, Case{7, 1}}) {
        dev.prefs().SetFloat("Sensitivity", c.stored);
        Load("MainMenu");
        EXPECT_NEAR(Get<tv::UISlider>(kMenu + "/Sensitivity")->value(), c.slider, 1e-6) << c.stored;
        // Placing the slider during the load must not write the preference back, or merely opening
        // the menu could change the player's setting.
        EXPECT_FLOAT_EQ(dev.prefs().GetFloat("Sensitivity", 0), c.stored) << "stores nothing";
    }
    EXPECT_FALSE(Text(kMenu + "/Tip").empty());
}

TEST_F(MainMenuTest, TheMenuShowsThePurseAndStartsTheAdvertsForTheWholeRun) {
    Consent();
    UserDataController::SetCoins(300);
    Load("MainMenu");
    EXPECT_EQ(Text(kMenu + "/Coins"), " x 300");

    // Without a controller in the first scene, no advert of the run could ever show.
    AdsController* ads = AdsController::mInstance.get();
    // The address is kept to compare identity later. The same pointer in the store and after the
    // menu's reload means the first controller lives on and the newly loaded one did not take its
    // place.
    ASSERT_NE(ads, nullptr);
    Tap(kMenu + "/Image Button(Store)");
    ASSERT_EQ(Scene(), "StoreScene");
    EXPECT_EQ(AdsController::mInstance.get(), ads) << "kept across scene loads";
    Load("MainMenu");
    EXPECT_EQ(AdsController::mInstance.get(), ads) << "the menu's second copy leaves";

    // Its prompt is the menu's own panel, and both buttons close it.
    for (const char* button : {"Image Button(Watch)", "Image Button(Close)"}) {
        SCOPED_TRACE(button);
        // Opened anew for each button because the previous one closed it. The panel hangs below
        // the controller, so its path starts at AdsController and not at UI Root.
        ads->ShowRewardedVideoWithTip(0);
        ASSERT_TRUE(Active("AdsController/Panel(RewardVideoTip)"));
        EXPECT_EQ(Text("AdsController/Panel(RewardVideoTip)/Body"), "Watch video to get gems!");
        Tap(std::string("AdsController/Panel(RewardVideoTip)/") + button);
        EXPECT_FALSE(Active("AdsController/Panel(RewardVideoTip)"));
    }
}

// Each path fails in its own way: characters that are not allowed, a body that is too long around
// a good version, an empty body, and a path the server does not know. The callback must still run
// every time, with no value.
TEST_F(MainMenuTest, ThePrivacyVersionFetchAnswersNullOnAnyFailure) {
    webtest::TestServer server{
        {{"/ok", {200, R"({"Tolv1": "v2.1"})"}},
         {"/markup", {200, R"({"Tolv1": "<script>"})"}},
         {"/big", {200, R"({"Tolv1": "v2.1", "x": ")" + std::string(20000, 'a') + "\"}"}},
         {"/empty", {200, ""}}}};
    Consent();
    Load("MainMenu");
    struct Case {
        const char* path;
        std::optional<std::string> version;
    };
    const Case cases[] = {{"/ok", "v2.1"},
                          {"/markup", std::nullopt},
                          {"/big", std::nullopt},
                          {"/empty", std::nullopt},
                          {"/missing", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Kept apart from the result because an empty optional is a valid answer and cannot also
        // mean "not answered yet".
        bool called = false;
        // No case expects "unset", so a callback that never delivered its value could not pass for
        // a null answer.
        std::optional<std::string> got = "unset";
        MainMenuDirector::mInstance->GetGamePrivacyVersionFrom(server.Url(c.path),
                                                               [&](std::optional<std::string> v) {
                                                                   called = true;
                                                                   got = std::move(v);
                                                               });
        // A real socket answers in real time: frames step until it is in, a few seconds at most.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!called && std::chrono::steady_clock::now() < end) {
            dev.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(called);
        EXPECT_EQ(got, c.version);
    }
    // Holds even though /ok delivered v2.1: the fetch only hands the version to its callback and
    // does not store it.
    EXPECT_EQ(UserDataController::GetGDPRVersion(), "v0.0.0") << "nothing else changes";
}

TEST_F(MainMenuTest, TheLoadingSceneLeadsToTheMenuAfterTwoSeconds) {
    Load("LoadingToMenu");
    // At 60 frames a second 110 frames are 1.83 seconds, just short of the two. The 15 below make
    // 125, or 2.08 seconds, so the change must fall between the two checks.
    for (int i = 0; i < 110; ++i) dev.Step();
    EXPECT_EQ(Scene(), "LoadingToMenu");
    for (int i = 0; i < 15; ++i) dev.Step();
    EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(MainMenuTest, MoreGamesOpensOurPagesAndTheFeedbackMail) {
    Load("MoreGame");
    const std::string root = "UI Root/Panel(MoreGame)/";
    struct Case {
        const char* button;
        std::string url;
    };
    // The numbers of buttons and links do not run in step: Download2 opens MoreGame1 and Download7
    // opens MoreGame5. The mail link alone gets a query, which carries the subject and the body.
    const Case cases[] = {
        {"Image Button(Download2)", std::string(tv::web::Link("MoreGame1"))},
        {"Image Button(Download7)", std::string(tv::web::Link("MoreGame5"))},
        {"Image Button(Twitter)", std::string(tv::web::Link("Twitter"))},
        {"Image Button(Facebook)", std::string(tv::web::Link("Facebook"))},
        {"Image Button(Email)",
         tv::web::WithQuery(tv::web::Link("FeedbackEmail"), "subject=EmailSubject&body=EmailBody")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(root + c.button);
        ASSERT_FALSE(Opened().empty());
        // Links from earlier rows are still in the list, so only its last entry belongs to this
        // tap.
        EXPECT_EQ(Opened().back(), c.url);
    }
    EXPECT_TRUE(Logged("SendEmailBtnPressed"));
    Tap(root + "Image Button(Back)");
    EXPECT_EQ(Scene(), "MainMenu");
}

}  // namespace
}  // namespace frontendtest
