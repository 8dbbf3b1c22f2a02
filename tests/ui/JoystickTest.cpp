#include "platform/core/Text.h"
#include "tests/ui/UiFixture.h"

using namespace uitest;

namespace {
// A 200x200 joystick area centred at screen (340, 260); full deflection at 100 px.
const char* kStick = R"([{"name": "stick", "position": [-300, -100, 0], "components": [
    {"type": "UIWidget", "width": 200, "height": 200}, {"type": "UIJoystick", "thumb": {"ref": "UIRoot/stick/Thumb"}}],
    "children": [{"name": "Thumb"}]}])";
}  // namespace

TEST_F(UiTest, TheJoystickReadsTheDragWithinItsRadiusAndReturnsToZero) {
    LoadUi(kStick);
    tv::UIJoystick* stick = tv::UIJoystick::Find("stick");
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(tv::UIJoystick::Find("nothing"), nullptr);
    Down(340, 260);
    EXPECT_EQ(stick->value(), tv::Vector2(0, 0));
    struct Case {
        float x, y;
        float ax, ay;
    } cases[] = {
        {340, 360, 0, 1},                                           // full drag up
        {340, 460, 0, 1},                                           // beyond the radius
        {390, 260, 0.5f, 0},                                        // half way right
        {340, 235, 0, -0.25f}, {340 + 300, 260 + 400, 0.6f, 0.8f},  // far off: the direction at full length
        {345, 260, 0.05f, 0},                                       // below the drag threshold still counts
    };
    for (const Case& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_NEAR(stick->x(), c.ax, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(stick->y(), c.ay, 1e-4) << c.x << "," << c.y;
    }
    MoveTo(340, 310);
    EXPECT_FLOAT_EQ(Obj("UIRoot/stick/Thumb")->transform()->localPosition().y, 50);
    // Another finger elsewhere does not move it.
    Down(1000, 500, 2);
    MoveTo(1100, 600, 2);
    EXPECT_NEAR(stick->y(), 0.5f, 1e-4);
    Up(340, 310);
    EXPECT_EQ(stick->value(), tv::Vector2(0, 0));
    EXPECT_FLOAT_EQ(Obj("UIRoot/stick/Thumb")->transform()->localPosition().y, 0);
    EXPECT_FALSE(stick->isHeld());
    // A touch that starts outside the area does not take the stick.
    Down(600, 260, 3);
    MoveTo(340, 360, 3);
    EXPECT_EQ(stick->value(), tv::Vector2(0, 0));
}

TEST_F(UiTest, FingerGesturesReportDownDragAndUpWithPositionsAndDeltas) {
    LoadUi(kStick);
    std::vector<std::string> seen;
    auto& es = tv::UIEventSystem::Of(dev);
    int id = es.SubscribeFingerEvents([&](const tv::FingerEvent& e) {
        static constexpr const char* kNames[] = {"down", "begin", "move", "end", "up"};
        seen.push_back(std::string(kNames[e.kind]) + " " + tv::FormatFloat(e.position.x) + " " +
                       tv::FormatFloat(e.delta.x) + (e.startedOnWidget ? " w" : ""));
    });
    Down(800, 400);
    MoveTo(805, 400);  // within the threshold: no drag yet
    MoveTo(830, 400);
    MoveTo(820, 400);
    Up(820, 400);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 800 0", "begin 830 25", "move 830 25", "move 820 -10",
                                              "end 820 0", "up 820 0"}));
    seen.clear();
    TapAt(340, 260);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 340 0 w", "up 340 0 w"}));
    es.UnsubscribeFingerEvents(id);
    seen.clear();
    TapAt(800, 400);
    EXPECT_TRUE(seen.empty());
}
