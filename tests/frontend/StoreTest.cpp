/*
 * Drives the store scene through taps and injected touches, then checks the widgets, coins and
 * preferences that result. The fixture loads the scene before each test body, and its helpers read
 * the skin page while the director's own fields are reached through its static instance. Coins and
 * preferences feed the page, so a test sets them up before the taps that depend on them. The theme
 * start-up test builds its own fixtures, because there the preference has to be stored before the
 * scene loads.
 */
#include "frontend/UIStoreDirector.h"

#include "frontend/UIStoreFingerEvent.h"
#include "profile/Growth.h"
#include "profile/UserData.h"
#include "tests/frontend/Fixture.h"

namespace frontendtest {
namespace {

// Page paths end in a slash so that a child's name can be appended directly. A test that needs the
// page object itself cuts that last character off.
const std::string kPage = "UI Root/Panel(Root)/Panel(SkinPage)/";
const std::string kThemes = "UI Root/Panel(Root)/Panel(EquipPage)/";
const std::string kPurse = "UI Root/Panel(Root)/Label(Coins)";

class StoreTest : public FrontendSceneTest {
protected:
    void SetUp() override { Load("StoreScene"); }
    // Dereferences the static instance, so it may be called only once the scene has been loaded.
    UIStoreDirector& store() { return *UIStoreDirector::mInstance; }
    // Taps right until the wanted skin is on show. The list wraps from 27 to 0, so an index from 0
    // to 27 is reached from anywhere, while an index outside that range would loop forever.
    void ShowSkin(int index) {
        while (store().curSkinId != index) Tap(kPage + "Image Button(RightSkin)");
    }
    // The lock sprite is read by its opacity: 1 on a locked skin, 0 on an unlocked one.
    float LockAlpha() { return Get<tv::UISprite>(kPage + "Sprite(Lock)")->alpha(); }
    bool SetButtonEnabled() { return Get<tv::UIImageButton>(kPage + "Image Button(SetSkin)")->isEnabled(); }
    std::string Caption() { return Text(kPage + "Image Button(SetSkin)/Label(SetUnlock)"); }
    int Coins() { return UserDataController::GetCoins(); }
};

TEST_F(StoreTest, OpensOnTheWornSkinWithItsNameAndADisabledEquippedButton) {
    EXPECT_EQ(store().curSkinId, 0);
    EXPECT_EQ(store().skinUsingId, 0);
    EXPECT_EQ(Text(kPage + "Label(SkinName)"), "Skin 1");
    EXPECT_EQ(Caption(), "Equipped");
    EXPECT_FALSE(SetButtonEnabled());
    EXPECT_EQ(LockAlpha(), 0);
    // The tip halves wait off screen; the skin tab is the selected one.
    EXPECT_GT(Obj("UI Root/Panel(Root)/Panel(TipsWindowTop)")->transform()->position().y, 360);
    EXPECT_EQ(Get<tv::UIImageButton>("UI Root/Panel(Root)/Image Button(SkinPage)")->normalSprite, "ProfileInfo_S");
    EXPECT_FALSE(Obj("UI Root/Panel(Root)/Panel(UpgradeTips)")->activeSelf());
    // Body parts wear the shown skin's body material.
    EXPECT_EQ(Get<tv::MeshRenderer>("Role Model/Body1")->materialName(), "Skin_1_2");
}

TEST_F(StoreTest, SkinsWrapAroundBothWays) {
    // One step left of index 0 lands on 27, the last skin, and one step right from there returns
    // to 0.
    Tap(kPage + "Image Button(LeftSkin)");
    EXPECT_EQ(store().curSkinId, 27);
    EXPECT_EQ(Text(kPage + "Label(SkinName)"), "Skin 28");
    EXPECT_EQ(Get<tv::MeshRenderer>("Role Model/Body6")->materialName(), "Skin_28_2");
    Tap(kPage + "Image Button(RightSkin)");
    EXPECT_EQ(store().curSkinId, 0);
}

TEST_F(StoreTest, UnlockingTakesThePriceThenASecondPressWearsTheSkin) {
    // Skin 3 costs 2000 coins; exactly the price unlocks it and leaves nothing.
    UserDataController::SetCoins(2000);
    ShowSkin(2);
    EXPECT_EQ(Text(kPurse), " x 2000") << "the player sees what there is to spend";
    EXPECT_EQ(Caption(), "Unlock");
    EXPECT_EQ(LockAlpha(), 1);
    EXPECT_FALSE(Get<tv::UIImageButton>(kPage + "Image Button(ExportSkin)")->isEnabled());
    // The first press only pays: 2000 held minus the price of 2000 leaves 0. The caption moves
    // from "Unlock" to "Set", and the worn skin preference stays untouched until the second press.
    Tap(kPage + "Image Button(SetSkin)");
    EXPECT_EQ(Coins(), 0);
    dev.Step();
    EXPECT_EQ(Text(kPurse), " x 0");
    EXPECT_EQ(store().curSkinId, 2) << "the unlocked skin stays on show";
    EXPECT_EQ(Caption(), "Set");
    EXPECT_EQ(LockAlpha(), 0);
    EXPECT_TRUE(Get<tv::UIImageButton>(kPage + "Image Button(ExportSkin)")->isEnabled());
    EXPECT_EQ(dev.prefs().GetString("CurSettedSkinName", ""), "") << "not worn yet";

    Tap(kPage + "Image Button(SetSkin)");
    EXPECT_EQ(dev.prefs().GetString("CurSettedSkinName", ""), "Skin_3");
    EXPECT_EQ(store().skinUsingId, 2);
    EXPECT_EQ(Caption(), "Equipped");
    EXPECT_FALSE(SetButtonEnabled());
}

TEST_F(StoreTest, TooFewCoinsOpensTheRedTipAndTakesNothing) {
    // One coin below the price of 2000, which pins the boundary together with the exact price in
    // the unlocking test.
    UserDataController::SetCoins(1999);
    ShowSkin(2);
    Tap(kPage + "Image Button(SetSkin)");
    EXPECT_EQ(Coins(), 1999);
    EXPECT_TRUE(Obj("UI Root/Panel(Root)/Panel(SkinTip)")->activeSelf());
    // The model is switched off while the tip is open and comes back when it closes.
    EXPECT_FALSE(Obj("Role Model")->activeSelf());
    auto* tip = Get<tv::UILabel>("UI Root/Panel(Root)/Panel(TipsWindowTop)/Label(SkinTip)");
    EXPECT_EQ(tip->text(), "You need get 2000 coins\r\n\r\n to unlock!");
    EXPECT_EQ(tip->color, (tv::Color{1, 0, 0, 1}));
    // The tip halves slide in over time, so their resting place can only be checked after the
    // movement has had time to finish.
    dev.RunSeconds(0.3);
    EXPECT_NEAR(Obj("UI Root/Panel(Root)/Panel(TipsWindowTop)")->transform()->localPosition().y,
                store().deltaScreenHeight, 0.01);

    Tap("UI Root/Panel(Root)/Panel(TipsWindowBottom)/Image Button(CloseSkinTip)");
    EXPECT_TRUE(Logged("CloseSkinTipBtnPressed"));
    EXPECT_FALSE(Obj("UI Root/Panel(Root)/Panel(SkinTip)")->activeSelf());
    EXPECT_TRUE(Obj("Role Model")->activeSelf());
    dev.RunSeconds(0.3);
    EXPECT_NEAR(Obj("UI Root/Panel(Root)/Panel(TipsWindowBottom)")->transform()->localPosition().y, -340, 0.01);
}

TEST_F(StoreTest, AWornSkinTheListDoesNotKnowShowsTheFirstSkin) {
    dev.prefs().SetString("CurSettedSkinName", "Skin_99");
    // The scene was loaded before the preference changed, so the two data methods are called by
    // hand to read it again. Starting from 5 shows that the index is really reset to 0 and not
    // merely left there.
    store().curSkinId = 5;
    store().GetSkinData();
    store().SetSkinData();
    EXPECT_EQ(store().curSkinId, 0);
    EXPECT_EQ(store().skinUsingId, 0);
    EXPECT_EQ(Text(kPage + "Label(SkinName)"), "Skin 1");
}

TEST_F(StoreTest, TabsSwapThePagesAndTheirSprites) {
    Tap("UI Root/Panel(Root)/Image Button(EquipPage)");
    EXPECT_FALSE(Obj(kPage.substr(0, kPage.size() - 1))->activeSelf());
    EXPECT_FALSE(Obj("Role Model")->activeSelf());
    EXPECT_TRUE(Obj(kThemes.substr(0, kThemes.size() - 1))->activeSelf());
    EXPECT_EQ(Get<tv::UIImageButton>("UI Root/Panel(Root)/Image Button(EquipPage)")->normalSprite, "ThemePageBtn_S");
    EXPECT_EQ(Get<tv::UISprite>("UI Root/Panel(Root)/Image Button(SkinPage)/Background")->spriteName(), "ProfileInfo");
    Tap("UI Root/Panel(Root)/Image Button(SkinPage)");
    EXPECT_TRUE(Obj("Role Model")->activeSelf());
    EXPECT_FALSE(Obj(kThemes.substr(0, kThemes.size() - 1))->activeSelf());
    EXPECT_EQ(Get<tv::UISprite>("UI Root/Panel(Root)/Image Button(EquipPage)/Background")->spriteName(), "ThemePageBtn");
}

TEST(StoreThemes, ThePageOpensByTheEquippedThemeAndEquippingStoresIt) {
    // Pairs of stored theme and opening index: a stored 1 opens at index 1, while 0 and 2 both
    // open at index 0.
    struct Case {
        int equipped;
        int index;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equipped);
        // A fresh fixture for each case keeps one preference from reaching the next. The empty
        // body is there because the test base class is abstract without it, and the scene is
        // loaded explicitly since the framework does not run SetUp on this object.
        struct T : FrontendSceneTest {
            void TestBody() override {}
        } t;
        t.dev.prefs().SetInt("PlayerThemeType", c.equipped);
        t.Load("StoreScene");
        UIStoreDirector& store = *UIStoreDirector::mInstance;
        EXPECT_EQ(store.curThemeIndex, c.index);
        EXPECT_EQ(t.Get<tv::UITexture>(kThemes + "Texture(Theme)")->mainTexture(),
                  store.themeTextrueArray[static_cast<size_t>(c.index)]);
        EXPECT_EQ(t.Text(kThemes + "Label(ThemeNum)"), " x 3");
    }
}

TEST_F(StoreTest, ThemesWrapAndTheEquippedMarkFollowsTheChoice) {
    Tap("UI Root/Panel(Root)/Image Button(EquipPage)");
    auto* mark = Get<tv::UISprite>(kThemes + "Sprite(Equipped)");
    Tap(kThemes + "Image Button(LeftPack)");
    // Three themes wrap like the skins do: left from 0 gives 2, and right from 2 gives 0.
    EXPECT_EQ(store().curThemeIndex, 2);
    EXPECT_EQ(mark->alpha(), 0);
    Tap(kThemes + "Image Button(EquipTheme)");
    EXPECT_EQ(mark->alpha(), 1);
    // The default of -1 differs from every theme index, so a missing entry cannot pass for a
    // stored choice.
    EXPECT_EQ(dev.prefs().GetInt("PlayerThemeType", -1), 2);
    Tap(kThemes + "Image Button(RightPack)");
    EXPECT_EQ(store().curThemeIndex, 0);
    EXPECT_EQ(mark->alpha(), 0);
    // Two more steps go from 0 through 1 back to 2, the equipped theme, where the mark shows
    // again.
    Tap(kThemes + "Image Button(RightPack)");
    Tap(kThemes + "Image Button(RightPack)");
    EXPECT_EQ(mark->alpha(), 1);
}

TEST_F(StoreTest, ADragAcrossTheScreenTurnsTheModelHalfADegreePerPixel) {
    auto& in = tv::Input::Of(dev);
    tv::Transform* model = Obj("Role Model")->transform();
    float before = model->eulerAngles().y;
    in.InjectTouch(3, tv::TouchPhase::Began, {300, 300});
    dev.Step();
    in.InjectTouch(3, tv::TouchPhase::Moved, {340, 300});  // past the drag threshold: the drag begins here
    dev.Step();
    // Only this move turns the model: 380 - 340 = 40 px, at half a degree each, is 20 degrees. The
    // 30 px of vertical travel must add nothing.
    in.InjectTouch(3, tv::TouchPhase::Moved, {380, 330});
    dev.Step();
    in.InjectTouch(3, tv::TouchPhase::Ended, {380, 330});
    dev.Step();
    // Adding 360 before the remainder keeps the result positive, so a turn of -20 degrees reads as
    // 340 even if the angle wrapped past zero.
    float turned = std::fmod(model->eulerAngles().y - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 340, 0.1) << "40 px to the right turn it 20 degrees to the left";
}

TEST_F(StoreTest, TheUploadViewHidesTheStoreUntilClosed) {
    Tap(kPage + "Image Button(SkinUpload)");
    EXPECT_FALSE(Obj("UI Root/Panel(Root)")->activeSelf());
    EXPECT_TRUE(Obj("UI Root/Image Button(CloseWebView)")->activeSelf());
    // The close button hangs directly under the UI root, outside the panel that was hidden, so it
    // can be active and tapped while the store is not.
    Tap("UI Root/Image Button(CloseWebView)");
    EXPECT_TRUE(Obj("UI Root/Panel(Root)")->activeSelf());
    EXPECT_FALSE(Obj("UI Root/Image Button(CloseWebView)")->activeSelf());
}

}  // namespace
}  // namespace frontendtest
