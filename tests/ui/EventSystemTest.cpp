/*
 * Checks which object a touch or the mouse reaches and which notifications it gets on the way from
 * press to click. Scenes are put together from JSON pieces and loaded under UIRoot; taps are given
 * in screen pixels, with 640, 360 as the centre and y pointing up. UiProbe components write what
 * they hear into one shared log, read through Heard and CountHeard. That log has to be cleared
 * between cases, or the counts add up.
 */
#include <string>

#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

// An image button with a probe: a 100x100 sprite at (x, y) below the root.
std::string ButtonJson(const std::string& name, int x, int depth, const std::string& extra = "") {
    // The extra text is placed directly after the components array, so it must start with a comma,
    // as in ', "children": [...]'.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        {"type": "UISprite", "width": 100, "height": 100, "depth": )" +
           std::to_string(depth) + R"(},
        {"type": "UIImageButton", "normalSprite": "btn", "pressedSprite": "btn_down", "disabledSprite": "btn_off"},
        {"type": "UiProbe"}])" +
           extra + "}";
}

// Here extra goes in front of the children, again with its own leading comma; it can switch the
// panel object off with ', "active": false'.
std::string PanelJson(const std::string& name, int depth, const std::string& child,
                      const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UIPanel", "depth": )" +
           std::to_string(depth) + "}]" + extra + R"(, "children": [)" + child + "]}";
}

}  // namespace

TEST_F(UiTest, AClickReachesTheTopmostWidgetByPanelDepthThenWidgetDepthThenOrder) {
    struct Case {
        int panelA, depthA, panelB, depthB;
        const char* winner;
    } cases[] = {
        {0, 1, 0, 5, "B"},
        {0, 5, 0, 1, "A"},
        {2, 1, 0, 9, "A"},  // the panel's depth comes first
        {0, 3, 0, 3, "B"},  // a tie goes to the one drawn later
    };
    for (const Case& c : cases) {
        Heard().clear();
        // A covers x from 590 to 690 and B from 610 to 710, so a tap at 640 is inside both and one
        // at 600 is inside A alone.
        LoadUi("[" + PanelJson("PA", c.panelA, ButtonJson("A", 0, c.depthA)) + "," +
               PanelJson("PB", c.panelB, ButtonJson("B", 20, c.depthB)) + "]");
        TapAt(640, 360);
        std::string w = c.winner, loser = w == "A" ? "B" : "A";
        // Comparing the whole log fixes the order select, press, release, click, and also proves
        // that the covered button heard nothing.
        EXPECT_EQ(Heard(), (std::vector<std::string>{w + ":OnSelect:1", w + ":OnPress:1", w + ":OnPress:0",
                                                     w + ":OnClick"}))
            << c.panelA << " " << c.depthA << " " << c.panelB << " " << c.depthB;
        // Outside the overlap only one of them is there.
        Heard().clear();
        TapAt(600, 360);
        EXPECT_EQ(CountHeard("A:OnClick"), 1);
        EXPECT_EQ(CountHeard("B:OnClick"), 0);
    }
}

TEST_F(UiTest, ADisabledImageButtonDeliversNothingAndShieldsWhatIsUnderIt) {
    LoadUi(
        R"([{"name": "Back", "components": [{"type": "UIWidget", "width": 1280, "height": 720}, {"type": "UiProbe"}]},)" +
        ButtonJson("A", 0, 5) + "]");
    auto* button = Get<tv::UIImageButton>("UIRoot/A");
    int listened = 0;
    button->clickListeners.push_back([&] { ++listened; });
    // Disabling swaps the sprite at once, without a frame in between.
    button->SetIsEnabled(false);
    EXPECT_EQ(Get<tv::UISprite>("UIRoot/A")->spriteName(), "btn_off");
    TapAt(640, 360);
    // Nothing at all may be heard, so the full-screen Back widget does not get the tap through the
    // disabled button either. The message part is evaluated only on failure, so front() is not
    // called on an empty log.
    EXPECT_TRUE(Heard().empty()) << Heard().front();
    EXPECT_EQ(listened, 0);

    // Set through the field registry, as a screen script would.
    tv::Console console(dev, std::cout);
    // Setting the field by name has to act like SetIsEnabled, including the change back to the
    // normal sprite.
    ASSERT_TRUE(console.Execute("set UIRoot/A:UIImageButton.isEnabled true").ok());
    EXPECT_EQ(Get<tv::UISprite>("UIRoot/A")->spriteName(), "btn");
    Down(640, 360);
    EXPECT_EQ(Get<tv::UISprite>("UIRoot/A")->spriteName(), "btn_down");
    Up(640, 360);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(CountHeard("Back:OnClick"), 0);
    // A tap outside A does reach Back, so its silence before came from the button covering it.
    TapAt(100, 100);
    EXPECT_EQ(CountHeard("Back:OnClick"), 1);
}

TEST_F(UiTest, AButtonUnderAHiddenPanelGetsNothing) {
    struct Case {
        const char* how;
        std::string panelExtra;
    } cases[] = {
        {"inactive panel object", R"(, "active": false)"},
        {"disabled panel component", ""},
        {"panel faded out", ""},
    };
    for (const Case& c : cases) {
        Heard().clear();
        LoadUi("[" + ButtonJson("Under", 0, 0) + "," +
               PanelJson("Menu", 5, ButtonJson("A", 0, 10), c.panelExtra) + "]");
        std::string how = c.how;
        // The last two cases change the panel component after loading; the first is already part
        // of the scene text.
        if (how == "disabled panel component") Get<tv::UIPanel>("UIRoot/Menu")->SetEnabled(false);
        if (how == "panel faded out") Get<tv::UIPanel>("UIRoot/Menu")->alpha = 0;
        TapAt(640, 360);
        EXPECT_EQ(CountHeard("A:OnClick") + CountHeard("A:OnPress:1"), 0) << how;
        // A hidden panel must not block either: the button beneath it takes the tap, unlike the
        // disabled button in the test above.
        EXPECT_EQ(CountHeard("Under:OnClick"), 1) << how;
    }
    // A tap by path on a hidden button is refused.
    tv::GameObject* hidden = dev.world().Find("UIRoot/Menu/A");
    ASSERT_NE(hidden, nullptr);
    Get<tv::UIPanel>("UIRoot/Menu")->SetEnabled(false);
    EXPECT_FALSE(tv::UIEventSystem::Of(dev).Tap(hidden));

    // Shown again, it takes the taps; hidden while pressed, it gets no click.
    Heard().clear();
    Get<tv::UIPanel>("UIRoot/Menu")->SetEnabled(true);
    Get<tv::UIPanel>("UIRoot/Menu")->alpha = 1;
    tv::GameObject* menu = Obj("UIRoot/Menu");
    // Switching the object off and on within one frame must leave the button reachable.
    menu->SetActive(false);
    menu->SetActive(true);
    EXPECT_TRUE(tv::UIEventSystem::Of(dev).Tap(hidden));
    // Tap only starts the gesture; the press and the release are delivered over the next frames.
    dev.StepFrames(2);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);
    Down(640, 360);
    menu->SetActive(false);
    Up(640, 360);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);
    // The single release is the one from the earlier tap by path; hiding the menu during the
    // second press adds none.
    EXPECT_EQ(CountHeard("A:OnPress:0"), 1) << "once hidden it hears nothing, not even the release";
}

TEST_F(UiTest, AClickNeedsTheReleaseOnThePressedObjectWithoutADrag) {
    // The icon and the caption lie above the button in depth but have no handlers of their own, so
    // the hit is passed up to their parent.
    LoadUi("[" + ButtonJson("A", 0, 1, R"(, "children": [
        {"name": "Icon", "components": [{"type": "UISprite", "width": 40, "height": 40, "depth": 9}]},
        {"name": "Caption", "components": [{"type": "UILabel", "text": "Go", "width": 100, "height": 30, "depth": 9}]}])") +
           "," + ButtonJson("B", 300, 1) + "]");
    // The icon and caption over the button pass the click to it.
    TapAt(640, 360);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);

    // A wobble of 5 pixels is still a click, while 40 pixels is a drag. In "dragged out and back"
    // the finger stays inside A, which reaches to 690, so it is the drag and not the position that
    // cancels the click.
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> path;  // down, moves..., up
        int clicks;
        bool dragged;
    } cases[] = {
        {"small wobble", {{640, 360}, {645, 362}, {642, 360}}, 1, false},
        {"released elsewhere", {{640, 360}, {940, 360}}, 0, true},
        {"dragged out and back", {{640, 360}, {680, 360}, {640, 360}}, 0, true},
        {"released on another button", {{640, 360}, {645, 360}, {940, 360}}, 0, true},
    };
    for (const Case& c : cases) {
        Heard().clear();
        Down(c.path.front().first, c.path.front().second);
        // Sends the middle points only; a path of two points has no moves, so the jump to 940
        // arrives with the release itself and still counts as a drag.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) MoveTo(c.path[i].first, c.path[i].second);
        Up(c.path.back().first, c.path.back().second);
        EXPECT_EQ(CountHeard("A:OnClick"), c.clicks) << c.what;
        EXPECT_EQ(CountHeard("A:OnDragStart"), c.dragged ? 1 : 0) << c.what;
        // The pressed object gets its release wherever the finger ends, and B, where some paths
        // end, hears nothing of a press that began elsewhere.
        EXPECT_EQ(CountHeard("A:OnPress:0"), 1) << c.what;
        EXPECT_EQ(CountHeard("B:OnClick") + CountHeard("B:OnPress:1"), 0) << c.what;
    }
}

TEST_F(UiTest, ClickNotificationsReachListenersRecordsAndEveryComponentByName) {
    LoadUi(R"([{"name": "Listener", "components": [{"type": "UiProbe"}]},
        {"name": "A", "components": [{"type": "UISprite", "width": 100, "height": 100},
            {"type": "UIButton", "onClick": [{"target": {"ref": "UIRoot/Listener"}, "method": "OnClick"}]},
            {"type": "UiProbe"}, {"type": "UiProbe"}]}])");
    TapAt(640, 360);
    // Both probes on A hear the click by name, while the record in onClick reaches the listener
    // once.
    EXPECT_EQ(CountHeard("A:OnClick"), 2);
    EXPECT_EQ(CountHeard("Listener:OnClick"), 1);

    // A switched-off button component notifies nobody; the object's own handlers still hear the
    // click by name and check their own state.
    Get<tv::UIButton>("UIRoot/A")->SetEnabled(false);
    TapAt(640, 360);
    EXPECT_EQ(CountHeard("Listener:OnClick"), 1);
    // Two more than before: the probes keep hearing the click although the button component is
    // off.
    EXPECT_EQ(CountHeard("A:OnClick"), 4);
}

TEST_F(UiTest, TwoFingersPressTwoWidgetsAtOnce) {
    LoadUi("[" + ButtonJson("A", -300, 1) + "," + ButtonJson("B", 300, 1) + "]");
    Down(340, 360, 1);
    Down(940, 360, 2);
    auto& es = tv::UIEventSystem::Of(dev);
    // Each finger keeps its own pressed object, so lifting them in the opposite order still gives
    // one click per button.
    EXPECT_EQ(es.PressedObject(1), Obj("UIRoot/A"));
    EXPECT_EQ(es.PressedObject(2), Obj("UIRoot/B"));
    EXPECT_FALSE(es.IsPointerOnWidget(3));
    Up(940, 360, 2);
    Up(340, 360, 1);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);
    EXPECT_EQ(CountHeard("B:OnClick"), 1);
}

TEST_F(UiTest, TheMouseHoversAndClicksThroughTheSameSystem) {
    LoadUi("[" + ButtonJson("A", 0, 1) + "]");
    auto& in = input();
    in.InjectMouseMove({640, 360});
    dev.Step();
    EXPECT_EQ(tv::UIEventSystem::Of(dev).hoveredObject(), Obj("UIRoot/A"));
    EXPECT_TRUE(Get<tv::UIButton>("UIRoot/A")->isHovered());
    in.InjectMouseButton(0, true);
    // Press and release are injected before a frame runs; neither may be lost, and together they
    // make one click.
    in.InjectMouseButton(0, false);
    dev.StepFrames(2);
    EXPECT_EQ(CountHeard("A:OnClick"), 1);
    in.InjectMouseMove({10, 10});
    dev.Step();
    EXPECT_EQ(tv::UIEventSystem::Of(dev).hoveredObject(), nullptr);
    EXPECT_FALSE(Get<tv::UIButton>("UIRoot/A")->isHovered());
}

TEST_F(UiTest, WidgetsMapThroughTheUiCameraAndTheVirtualResolution) {
    // A 640x360 virtual screen on a 1280x720 device: everything doubles.
    std::string scene =
        R"({"objects": [{"name": "UIRoot", "components": [{"type": "UIRoot", "manualHeight": 360}],
        "children": [{"name": "Camera", "position": [0, 0, -10],
                      "components": [{"type": "Camera", "orthographic": true}]},
                     {"name": "A", "position": [100, 50, 0], "components": [
                        {"type": "UIWidget", "width": 20, "height": 20}, {"type": "UiProbe"}]}]}]})";
    ASSERT_TRUE(dev.scenes().LoadSceneFromJson("Cam", nlohmann::json::parse(scene), "cam").ok());
    dev.Step();
    auto* w = Get<tv::UIWidget>("UIRoot/A");
    // The offset 100, 50 doubles to 200, 100 and is added to the screen centre 640, 360.
    tv::Vector2 c = w->ScreenCenter();
    EXPECT_NEAR(c.x, 640 + 200, 1e-3);
    EXPECT_NEAR(c.y, 360 + 100, 1e-3);
    // The 20-unit widget is 40 pixels wide on screen, 20 to each side: 18 pixels off is inside, 22
    // is outside.
    TapAt(640 + 200 + 18, 360 + 100 - 18);
    EXPECT_EQ(CountHeard("UIRoot/A:OnClick") + CountHeard("A:OnClick"), 1);
    TapAt(640 + 200 + 22, 360 + 100);
    EXPECT_EQ(CountHeard("A:OnClick"), 1) << "outside the doubled rectangle";
    // The way back halves: 10 pixels right and 10 down of the centre become 5 and -5.
    tv::Vector2 local = w->ScreenToLocal({640 + 210, 360 + 90});
    EXPECT_NEAR(local.x, 5, 1e-3);
    EXPECT_NEAR(local.y, -5, 1e-3);
}

// The root remembers its camera between lookups: it must see, within the frame, a camera switched
// off, back on, freed, or a new one placed under it.
TEST_F(UiTest, TheUiRootFollowsItsCameraComingAndGoing) {
    LoadUi(R"([{"name": "Camera", "components": [{"type": "Camera", "orthographic": true}]}])");
    dev.Step();
    auto* root = Get<tv::UIRoot>("UIRoot");
    ASSERT_NE(root, nullptr);
    tv::GameObject* cam = Obj("UIRoot/Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(root->uiCamera(), cam->GetComponent<tv::Camera>());
    // No frame is stepped between a change and its lookup from here on, so a remembered camera has
    // to be checked again on each call.
    cam->SetActive(false);
    EXPECT_EQ(root->uiCamera(), nullptr);
    cam->SetActive(true);
    EXPECT_EQ(root->uiCamera(), cam->GetComponent<tv::Camera>());
    // After this the remembered pointer would refer to a freed object, so the root must drop it
    // and return null.
    dev.world().DestroyImmediate(cam);
    EXPECT_EQ(root->uiCamera(), nullptr);
    // An empty child changes nothing; the root finds the camera once the component is added,
    // without a new scene load.
    tv::GameObject* late = dev.world().CreateObject("Late", root->transform());
    EXPECT_EQ(root->uiCamera(), nullptr);
    auto* added = late->AddComponent<tv::Camera>();
    EXPECT_EQ(root->uiCamera(), added);
    // Moved out from under the root, the camera is still alive and active but no longer belongs to
    // this root.
    late->transform()->SetParent(nullptr);
    EXPECT_EQ(root->uiCamera(), nullptr);
}
