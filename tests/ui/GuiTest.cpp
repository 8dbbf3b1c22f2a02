/*
 * Checks the immediate-mode GUI: a probe component draws a bar, a label and a button, and the test
 * reads the draw commands that one device step records. A press reaches the button either through
 * the recorder, by its label, or through an injected touch at its place. In both cases the probe's
 * own count shows that the press arrived.
 */
#include "platform/core/Fields.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

// Draws a health bar and a server button from OnGUI, as the game's screens do.
class GuiProbe : public tv::Component {
    TV_COMPONENT(GuiProbe)
public:
    int hp = 60;
    int pressed = 0;
    void OnGUI() override {
        // The float factor comes first, so 60 of 100 gives 200 * 60 / 100 = 120 wide, not an
        // integer division to 0.
        tv::GUI::DrawTexture({50, 70, 200.0f * hp / 100, 10}, "blood_red");
        tv::GUI::SetColor({1, 0.92156863f, 0.015686275f, 1});
        tv::GUIStyle centred;
        centred.alignment = tv::TextAnchor::MiddleCenter;
        tv::GUI::Label({0, 0, 200, 20}, "Bullets 30", centred);
        // The colour stays set until changed, so without this the button would be recorded in the
        // label's yellow.
        tv::GUI::SetColor(tv::Color::White());
        if (tv::GUI::Button({100, 600, 300, 60}, "Local Server (6/10)")) ++pressed;
    }
};
TV_DEFINE_COMPONENT(GuiProbe)
void GuiProbe::Describe(tv::TypeBuilder<GuiProbe>& t) {
    t.Field("hp", &GuiProbe::hp);
}

}  // namespace

TEST_F(UiTest, TheImmediateGuiIsRecordedPerFrameAndItsButtonsCanBePressed) {
    tv::RegisterComponent<GuiProbe>();
    auto* probe = dev.world().CreateObject("Hud")->AddComponent<GuiProbe>();
    dev.Step();
    auto& rec = tv::GUIRecorder::Of(dev);
    ASSERT_EQ(rec.commands().size(), 3u);
    EXPECT_EQ(rec.commands()[0].kind, tv::GUICommand::Texture);
    EXPECT_EQ(rec.commands()[0].text, "blood_red");
    EXPECT_FLOAT_EQ(rec.commands()[0].rect.width, 120);
    EXPECT_EQ(rec.commands()[1].text, "Bullets 30");
    EXPECT_FLOAT_EQ(rec.commands()[1].color.g, 0.92156863f);
    EXPECT_EQ(rec.commands()[2].color, tv::Color::White());
    ASSERT_NE(rec.FindButton("Local Server (6/10)"), nullptr);

    rec.PressButton("Local Server (6/10)");
    dev.StepFrames(3);
    EXPECT_EQ(probe->pressed, 1);
    EXPECT_EQ(rec.commands().size(), 3u) << "each frame starts a new record";

    // A finger released inside the button: GUI y runs down from the top, touches up from the bottom.
    TapAt(250, 720 - 630);
    EXPECT_EQ(probe->pressed, 2);
    // Touch y 630 is GUI y 720 - 630 = 90, above the button's 600 to 660, so the count stays.
    TapAt(250, 630);
    EXPECT_EQ(probe->pressed, 2);
    EXPECT_EQ(tv::GUI::ScreenToGUIPoint({10, 700}), tv::Vector2(10, 20));
}
