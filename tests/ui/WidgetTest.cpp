/*
 * Drives the UI widgets (toggles, a slider, text inputs, a sprite) through scene JSON and injected
 * touches, text and keys, then checks their values and what they announce. Most of the tests load
 * a probe beside the widget and name it as the target of the widget's scene event, so a change or
 * a submit ends up as a line in Heard(). Input takes effect when the device steps: the tap and
 * finger helpers step by themselves, while InjectText, InjectKey and keyboard calls need a
 * dev.Step() before the result is checked. Heard() is shared and grows through a test, so later
 * checks count on top of earlier ones unless it is cleared.
 */
#include "tests/ui/UiFixture.h"

using namespace uitest;

TEST_F(UiTest, CheckboxesNotifyOncePerChangeAndGroupsKeepOneTicked) {
    LoadUi(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "C1", "position": [-200, 0, 0], "components": [{"type": "UISprite", "width": 50, "height": 50},
            {"type": "UIToggle", "group": 1, "value": true, "onChange": [{"target": {"ref": "UIRoot/Probe"}, "method": "OnToggle"}]}],
         "children": [{"name": "Tick", "components": [{"type": "UISprite", "width": 40, "height": 40}]}]},
        {"name": "C2", "position": [200, 0, 0], "components": [{"type": "UISprite", "width": 50, "height": 50},
            {"type": "UIToggle", "group": 1}]},
        {"name": "Solo", "position": [0, 200, 0], "components": [{"type": "UISprite", "width": 50, "height": 50},
            {"type": "UIToggle", "onChange": [{"target": {"ref": "UIRoot/Probe"}, "method": "OnToggle"}]}]}])");
    EXPECT_TRUE(Heard().empty()) << "the starting value is no change";
    auto* c1 = Get<tv::UIToggle>("UIRoot/C1");
    auto* c2 = Get<tv::UIToggle>("UIRoot/C2");
    auto* solo = Get<tv::UIToggle>("UIRoot/Solo");
    int c2Changes = 0;
    // C2 has no onChange in the scene, so this listener counts its changes and Heard() shows those
    // of C1 and Solo alone.
    c2->changeListeners.push_back([&](bool) { ++c2Changes; });

    // Solo sits at local (0, 200), which is (640 + 0, 360 + 200) on the screen.
    TapAt(640, 560);
    EXPECT_TRUE(solo->value());
    EXPECT_EQ(Heard(), std::vector<std::string>{"Probe:OnToggle:1"});
    solo->SetValue(true);
    EXPECT_EQ(Heard().size(), 1u) << "the same value is no change";
    TapAt(640, 560);
    EXPECT_FALSE(solo->value());
    EXPECT_EQ(CountHeard("Probe:OnToggle:0"), 1);

    // Emptied so that the comparison below sees just what the group does.
    Heard().clear();
    TapAt(840, 360);  // tick C2: C1 goes off
    EXPECT_TRUE(c2->value());
    EXPECT_FALSE(c1->value());
    EXPECT_EQ(c2Changes, 1);
    // C1 was switched off by the group, not by a finger, and still notifies its own target.
    EXPECT_EQ(Heard(), std::vector<std::string>{"Probe:OnToggle:0"});
    TapAt(840, 360);  // a ticked member of a group stays ticked
    EXPECT_TRUE(c2->value());
    EXPECT_EQ(c2Changes, 1);
}

TEST_F(UiTest, ASliderFollowsTheFingerAndNotifiesOncePerChange) {
    LoadUi(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "S", "components": [{"type": "UISprite", "width": 400, "height": 40},
            {"type": "UISlider", "value": 0.5, "thumb": {"ref": "UIRoot/S/Thumb"},
             "onChange": [{"target": {"ref": "UIRoot/Probe"}, "method": "OnValue"}]}],
         "children": [{"name": "Thumb"}]}])");
    auto* s = Get<tv::UISlider>("UIRoot/S");
    // A frame passes first, so a notification sent late for the starting value would show up here.
    dev.Step();
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_TRUE(Heard().empty());
    // The track runs from x 440 to 840 on the screen.
    Down(540, 360);
    // (540 - 440) / 400 = 0.25: pressing the track moves the value at once, without a drag.
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    // The finger strays 10 down as well; the value still follows x alone, (740 - 440) / 400 =
    // 0.75.
    MoveTo(740, 370);
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    // The thumb's position is measured from the middle of the track: (0.75 - 0.5) * 400 = 100.
    EXPECT_FLOAT_EQ(Obj("UIRoot/S/Thumb")->transform()->localPosition().x, 100);
    MoveTo(1200, 360);
    MoveTo(1000, 360);  // beyond the end: still 1, no second notification
    Up(1000, 360);
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"Probe:OnValue:0.25", "Probe:OnValue:0.75", "Probe:OnValue:1"}));
    // The value is 1 already, so setting it again adds no fourth entry.
    s->SetValue(1);
    EXPECT_EQ(Heard().size(), 3u);
    // Five steps leave the values 0, 0.25, 0.5, 0.75 and 1, and 0.3 goes to the nearest, 0.25.
    s->numberOfSteps = 5;
    s->SetValue(0.3f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
}

TEST_F(UiTest, ATextInputTakesFocusHonoursMaxCharsInCodePointsAndSubmitsOnReturn) {
    LoadUi(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "Name", "components": [{"type": "UISprite", "width": 300, "height": 40},
            {"type": "UIInput", "maxChars": 5, "onSubmit": [{"target": {"ref": "UIRoot/Probe"}, "method": "OnText"}]}],
         "children": [{"name": "Label", "components": [{"type": "UILabel", "text": "Your name"}]}]}])");
    auto* in = Get<tv::UIInput>("UIRoot/Name");
    auto* label = Get<tv::UILabel>("UIRoot/Name/Label");
    // The label's own text serves as the hint while the value is empty.
    EXPECT_EQ(label->text(), "Your name");
    TapAt(640, 360);
    EXPECT_TRUE(in->selected());
    // With the focus the hint gives way to the caret, even though nothing is typed yet.
    EXPECT_EQ(label->text(), "|");
    EXPECT_TRUE(input().imeCompositionOn);

    // Five code points, whatever their bytes; control characters are dropped; Backspace erases one.
    input().InjectText(
        "Zoë\x01\xE2\x82\xAC"
        "ab");
    dev.Step();
    // Z, o, ë, € and a are five code points in eight bytes; \x01 does not count and b no longer
    // fits. The literal above is split because a hex escape would swallow the "ab" after \xAC as
    // further digits.
    EXPECT_EQ(in->value(), "Zoë€a");
    EXPECT_EQ(label->text(), "Zoë€a|");
    // The two Backspaces take a and €, a three-byte character, and then é is added, all from one
    // injected text.
    input().InjectText("\b\bé");
    dev.Step();
    EXPECT_EQ(in->value(), "Zoëé");
    // Typing and erasing announce nothing; onSubmit waits for the Return.
    EXPECT_TRUE(Heard().empty());
    input().InjectText("\n");
    dev.Step();
    EXPECT_EQ(Heard(), std::vector<std::string>{"Probe:OnText:Zoëé"});
    EXPECT_FALSE(in->selected());
    EXPECT_FALSE(input().imeCompositionOn);
    EXPECT_EQ(label->text(), "Zoëé");

    // Typing with no focus goes nowhere; a press elsewhere takes the focus away.
    input().InjectText("x");
    dev.Step();
    EXPECT_EQ(in->value(), "Zoëé");
    TapAt(640, 360);
    EXPECT_TRUE(in->selected());
    // The Return key alone submits too.
    input().InjectKey("return", true);
    dev.Step();
    // The text is the same as in the first submit and is sent again: a submit does not depend on a
    // change.
    EXPECT_EQ(CountHeard("Probe:OnText:Zoëé"), 2);
    EXPECT_FALSE(in->selected());
    TapAt(640, 360);
    // Screen (100, 100) is local (-540, -260), far outside the 300 by 40 field.
    TapAt(100, 100);
    EXPECT_FALSE(in->selected());
    // An empty value without focus brings the hint back.
    in->SetValue("");
    EXPECT_EQ(label->text(), "Your name");
    // maxChars cuts values set from code too, not just typed ones.
    in->SetValue("abcdefgh");
    EXPECT_EQ(in->value(), "abcde");
}

TEST_F(UiTest, OnPhonesATextInputUsesThePhoneKeyboard) {
    LoadUi(R"([{"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "Chat", "components": [{"type": "UISprite", "width": 300, "height": 40},
            {"type": "UIInput", "maxChars": 3, "isPassword": true,
             "onSubmit": [{"target": {"ref": "UIRoot/Probe"}, "method": "OnText"}]}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]}])");
    // Phone mode has to be on before the tap, since taking the focus is what opens the keyboard.
    input().SetPhone(true);
    auto& kb = input().keyboard();
    TapAt(640, 360);
    ASSERT_TRUE(kb.active());
    EXPECT_TRUE(kb.secure());
    // The keyboard hands over its whole text, and the field cuts it to its three characters.
    kb.SetText("hello");
    dev.Step();
    EXPECT_EQ(Get<tv::UIInput>("UIRoot/Chat")->value(), "hel");
    // A password shows a star per character in the label, while value() keeps the real text.
    EXPECT_EQ(Get<tv::UILabel>("UIRoot/Chat/Label")->text(), "***|");
    kb.Finish();
    dev.Step();
    EXPECT_EQ(Heard(), std::vector<std::string>{"Probe:OnText:hel"});
    TapAt(640, 360);
    kb.Cancel();
    dev.Step();
    EXPECT_FALSE(Get<tv::UIInput>("UIRoot/Chat")->selected());
    EXPECT_EQ(Heard().size(), 1u) << "a cancelled keyboard submits nothing";
}

TEST_F(UiTest, SpriteTypeAndFillComeFromSceneFiles) {
    auto r = dev.scenes().LoadSceneFromJson("Sprites", nlohmann::json::parse(R"({"objects": [{"name": "Bar",
        "components": [{"type": "UISprite", "spriteType": "Filled", "fillDirection": "Horizontal"}]}]})"), "sprites");
    // The scene must have loaded before Find is used, so a failure stops the test here.
    ASSERT_TRUE(r.ok()) << r.error();
    auto* s = dev.world().Find("Bar")->GetComponent<tv::UISprite>();
    EXPECT_EQ(s->type, tv::UISpriteType::Filled);
    auto bad = dev.scenes().LoadSceneFromJson("Bad", nlohmann::json::parse(R"({"objects": [{"name": "Bar",
        "components": [{"type": "UISprite", "spriteType": 9}]}]})"), "bad");
    EXPECT_FALSE(bad.ok()) << "a value outside the named ones is refused";
}
