/*
 * Runs a console script against a small menu and checks both what the widgets did and what the
 * console printed. The script taps, types and sets fields by object path, and UiProbe components
 * record the notifications that arrive. Single commands follow, first with bad arguments for their
 * exact error texts, then as raw touches, keys and axes. The tap counts accumulate through the
 * test, so the order of the steps matters.
 */
#include <sstream>

#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {

// The start button calls PlayForward on the status label, whose tween starts disabled and fades
// alpha from 0 to 1 in half a second. That makes the click visible to the script as a field value.
const char* kMenu = R"json({"objects": [{"name": "UIRoot", "components": [{"type": "UIRoot"}], "children": [
    {"name": "Panel", "components": [{"type": "UIPanel"}], "children": [
        {"name": "Image Button(Start)", "position": [0, 100, 0], "components": [
            {"type": "UISprite", "width": 200, "height": 60, "spriteName": "ButtonNull_2"},
            {"type": "UIImageButton", "onClick": [{"target": {"ref": "UIRoot/Panel/Label(Status)"}, "method": "PlayForward"}]},
            {"type": "UiProbe"}]},
        {"name": "Label(Status)", "components": [{"type": "UILabel", "text": "idle", "color": [1, 1, 1, 0]},
            {"type": "TweenAlpha", "enabled": false, "from": 0, "to": 1, "duration": 0.5}]},
        {"name": "Input(Name)", "position": [0, -100, 0], "components": [{"type": "UISprite", "width": 200, "height": 40},
            {"type": "UIInput", "maxChars": 3, "onSubmit": [{"target": {"ref": "UIRoot/Panel/Input(Name)"}, "method": "OnText"}]},
            {"type": "UiProbe"}],
         "children": [{"name": "Label", "components": [{"type": "UILabel"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "UISprite"}, {"type": "UIButton"}]}]}]}]})json";

}  // namespace

TEST_F(UiTest, AConsoleScriptTapsAButtonByPathAndChecksTheEffect) {
    tv::RegisterUiConsoleCommands();
    ASSERT_TRUE(dev.scenes().LoadSceneFromJson("Menu", nlohmann::json::parse(kMenu), "menu").ok());
    std::ostringstream out;
    tv::Console console(dev, out);
    // The alpha is still 0 right after the tap; 30 frames cover the whole tween. The input takes
    // three characters, so "Zoë Smith" becomes "Zoë", counted in characters and not bytes, as "ë"
    // takes two bytes in UTF-8.
    std::istringstream script(R"tvs(
# the start button, by path
tap "UIRoot/Panel/Image Button(Start)"
expect "UIRoot/Panel/Label(Status):UILabel.alpha" 0
step 30
expect "UIRoot/Panel/Label(Status):UILabel.alpha" 1
set "UIRoot/Panel/Image Button(Start):UIImageButton.isEnabled" false
tap "UIRoot/Panel/Image Button(Start)"
type "UIRoot/Panel/Input(Name)" "Zoë Smith"
expect "UIRoot/Panel/Input(Name):UIInput.value" Zoë
ui UIRoot/Panel
)tvs");
    int status = console.RunScript(script, "menu.tvs");
    EXPECT_EQ(status, 0) << out.str();
    // The tap on the disabled button is still a successful command, since the script ends with
    // status 0; it just causes no click.
    EXPECT_EQ(CountHeard("Image Button(Start):OnClick"), 1) << "the disabled second tap delivers nothing";
    EXPECT_EQ(CountHeard("Input(Name):OnText:Zoë"), 1);
    std::string listing = out.str();
    EXPECT_NE(
        listing.find(
            "UIRoot/Panel/Image Button(Start) [UISprite,UIImageButton] \"ButtonNull_2\" enabled=0 active=1"),
        std::string::npos)
        << listing;
    EXPECT_NE(listing.find("UIRoot/Panel/Hidden [UISprite,UIButton] \"\" enabled=1 active=0"),
              std::string::npos)
        << listing;

    // Failures say what failed.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap UIRoot/Panel/Hidden", "'UIRoot/Panel/Hidden' has no visible widget"},
        {"tap Nowhere", "no object 'Nowhere'"},
        {"touch sideways 1 2 3", "touch takes down, move, up or cancel, not 'sideways'"},
        {"touch down one 2 3", "touch: ID is an integer, X and Y are numbers"},
        {"axis Horizontal much", "axis: 'much' is not a number"},
        {"type UIRoot/Panel/Hidden x", "'UIRoot/Panel/Hidden' has no active text input"},
        {"key sideways space", "usage: key down|up NAME"},
    };
    for (const Case& c : cases) {
        // A bad command comes back as a failed result with its message, so the loop can go on to
        // the next line.
        auto r = console.Execute(c.line);
        ASSERT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.error(), c.error);
    }

    // Raw touches, keys and axes reach Input and the event system.
    ASSERT_TRUE(
        console.Execute("set \"UIRoot/Panel/Image Button(Start):UIImageButton.isEnabled\" true").ok());
    // The button sits 100 above the centre of a 1280x720 screen, hence 640, 460. The step between
    // down and up lets the press be handled before the release. Key and axis names may contain
    // spaces, as in "left ctrl" and "Mouse Y".
    for (const char* line : {"touch down 4 640 460", "step 1", "touch up 4 640 460", "key down left ctrl",
                             "axis Mouse Y -0.5", "step 1"})
        ASSERT_TRUE(console.Execute(line).ok()) << line;
    EXPECT_EQ(CountHeard("Image Button(Start):OnClick"), 2);
    // No "key up" was sent, so left ctrl is still held and keeps Fire1 down.
    EXPECT_TRUE(input().GetButton("Fire1"));
    EXPECT_FLOAT_EQ(input().GetAxis("Mouse Y"), -0.5f);
}
