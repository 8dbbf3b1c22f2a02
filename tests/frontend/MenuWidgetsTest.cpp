// The menus' small parts: the privacy-version answer, the connection bars, the self-clearing label,
// the scale fix, and the battle selection with its two-page guide.
#include <nlohmann/json.hpp>

#include "frontend/MainMenuDirector.h"
#include "frontend/MapSelectButtonEvent.h"
#include "frontend/NetPingShow.h"
#include "tests/frontend/Fixture.h"

namespace frontendtest {
namespace {

TEST(PrivacyVersionTest, OnlyAShortVersionTextUnderItsKeyIsAccepted) {
    tv::Device dev;
    struct Case {
        std::string text;
        std::optional<std::string> version;
    };
    // The accepted texts use letters, digits, dots, underscores and hyphens, up to 16 characters.
    // Refused are other characters, an empty text, a value that is no string, a missing key, a top
    // level that is no object, and JSON cut short. In the last row the version is fine and the
    // length of the whole answer is what rules it out.
    const Case cases[] = {
        {R"({"Tolv1": "v1.0.2"})", "v1.0.2"},
        {R"({"Other": "x", "Tolv1": "2024_05-a"})", "2024_05-a"},
        {R"({"Tolv1": "0123456789abcdef"})", "0123456789abcdef"},
        {R"({"Tolv1": "0123456789abcdefg"})", std::nullopt},  // 17 characters
        {R"({"Tolv1": "v1 <b>"})", std::nullopt},
        {R"({"Tolv1": "../v1"})", std::nullopt},
        {R"({"Tolv1": ""})", std::nullopt},
        {R"({"Tolv1": 3})", std::nullopt},
        {R"({"Tolv1": {"a": "b"}})", std::nullopt},
        {R"({"Tolv2": "v1"})", std::nullopt},
        {R"(["Tolv1", "v1"])", std::nullopt},
        {R"({"Tolv1": "v1")", std::nullopt},
        {"", std::nullopt},
        {R"({"Tolv1": "v1", "pad": ")" + std::string(17000, 'a') + "\"}", std::nullopt},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters because one of the texts is over 17000 long and would flood the
        // failure message.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(MainMenuDirector::ParsePrivacyVersion(c.text), c.version);
    }
}

TEST(NetPingShowTest, LatencyPicksTheBars) {
    struct Case {
        int ms, level;
    };
    // The pairs sit on both sides of each limit: 100, 200, 300 and 500 ms already belong to the
    // lower level, so 299 gives 3 and 300 gives 2. Even 5000 ms keeps one bar, since level 0 is
    // what the test below sees without a connection.
    for (const Case& c : {Case{0, 5}, Case{99, 5}, Case{100, 4}, Case{199, 4}, Case{200, 3}, Case{299, 3},
                          Case{300, 2}, Case{499, 2}, Case{500, 1}, Case{5000, 1}})
        EXPECT_EQ(NetPingShow::PingLevel(c.ms), c.level) << c.ms;
}

class MenuWidgetsTest : public MenuSceneTest {
protected:
    // The assertion returns from this helper alone, so the test goes on after a failed load. The
    // final step gives the new objects their first frame before a test touches them.
    void LoadJson(const std::string& json) {
        auto r = dev.scenes().LoadSceneFromJson("Widgets", nlohmann::json::parse(json), "widgets");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
};

TEST_F(MenuWidgetsTest, BarsShowNoConnectionAndTheTeamLabelClearsAfter256Frames) {
    // The sprite starts as ping_5, so finding ping_0 later proves that the component changed it.
    LoadJson(R"({"objects": [
        {"name": "Ping", "components": [{"type": "UISprite", "spriteName": "ping_5"}, {"type": "NetPingShow"}]},
        {"name": "Tips", "components": [{"type": "UILabel"}, {"type": "UIWWTeamChangeLabel"}]}]})");
    for (int i = 0; i < 64; ++i) dev.Step();
    EXPECT_EQ(Get<tv::UISprite>("Ping")->spriteName(), "ping_0");
    EXPECT_EQ(Get<NetPingShow>("Ping")->pingNum, 0);

    auto* label = Get<tv::UILabel>("Tips");
    // The second round shows that the count starts again with a new message and that the idle
    // frames in between are not charged to it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        label->SetText("Change team error: too many cops!");
        // Pins the limit exactly: the text survives 256 steps and the next one clears it.
        for (int i = 0; i < 256; ++i) dev.Step();
        EXPECT_FALSE(label->text().empty()) << "still up after 256 frames";
        dev.Step();
        EXPECT_EQ(label->text(), "");
        for (int i = 0; i < 1000; ++i) dev.Step();  // long after, the next message gets its full time
    }
}

TEST_F(MenuWidgetsTest, TheScaleFixKeepsButtonsRoundUnlessTheParentHasNoWidth) {
    struct Case {
        tv::Vector3 parent, own;
        float x;
    };
    // The new x is own y * parent y / parent x, which makes the width on screen equal the height:
    // 3 * 1 / 2 = 1.5 and 1 * 2 / 0.5 = 4. The own x of 7 plays no part. A parent width of 0 would
    // mean dividing by zero, so there x stays at 1.25.
    for (const Case& c : {Case{{2, 1, 1}, {1, 3, 1}, 1.5f}, Case{{0.5f, 2, 1}, {7, 1, 1}, 4},
                          Case{{0, 1, 1}, {1.25f, 3, 1}, 1.25f}}) {
        LoadJson(R"({"objects": [{"name": "Row", "children": [
            {"name": "Button", "components": [{"type": "ButtonScaleFix"}]}]}]})");
        // LoadJson has already run a frame at this point, so the fix has to act on scales that are
        // set after the first one.
        Obj("Row")->transform()->SetLocalScale(c.parent);
        Obj("Row/Button")->transform()->SetLocalScale(c.own);
        dev.Step();
        tv::Vector3 s = Obj("Row/Button")->transform()->localScale();
        EXPECT_FLOAT_EQ(s.x, c.x);
        EXPECT_FLOAT_EQ(s.y, c.own.y);
        EXPECT_FLOAT_EQ(s.z, c.own.z);
    }
}

TEST(GuidePagesTest, PagesCycleAndAnUnknownPageShowsTheFirst) {
    const std::vector<std::string> pages = {"Guide_1", "Guide_2"};
    struct Case {
        const char* shown;
        bool next;
        const char* after;
    };
    // With two pages, forward and back both lead to the other one. A name that is not in the list
    // gives the first page in either direction, even when it shares the prefix, as Guide_ and
    // Guide_9 do.
    const Case cases[] = {
        {"Guide_1", true, "Guide_2"},  {"Guide_2", true, "Guide_1"},  {"Guide_1", false, "Guide_2"},
        {"Guide_2", false, "Guide_1"}, {"Guide", true, "Guide_1"},    {"Guide_", false, "Guide_1"},
        {"Guide_9", true, "Guide_1"},  {"Guide_0", false, "Guide_1"}, {"Guide_x", true, "Guide_1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapSelectButtonEvent::TurnPage(pages, c.shown, c.next), c.after)
            << c.shown << " " << c.next;
}

TEST_F(MenuWidgetsTest, TheBattleSelectionOpensItsGuideAndLoadsBothYards) {
    Load("SingleplayerSelect");
    const std::string guide = "UI Root/Panel(Guide)", select = "UI Root/Panel(Select)";
    EXPECT_FALSE(Get<tv::UIPanel>(guide)->enabled());
    Tap(select + "/Image Button(Guide)");
    EXPECT_TRUE(Get<tv::UIPanel>(guide)->enabled());
    EXPECT_FALSE(Get<tv::UIPanel>(select)->enabled());
    // Opening the guide changes the depth of both panels along with their enabled flags: the open
    // one goes to -1 and the closed one to 1.
    EXPECT_FLOAT_EQ(Obj(guide)->transform()->position().z, -1);
    EXPECT_FLOAT_EQ(Obj(select)->transform()->position().z, 1);
    auto* page = Get<tv::UITexture>(guide + "/GuideTexture");
    // A baseline for the check after Next: the texture has to register a change, not merely carry
    // another name.
    const int changes = page->changeCount();
    Tap(guide + "/Image Button(Next)");
    EXPECT_EQ(page->mainTexture(), "Guide_2");
    EXPECT_GT(page->changeCount(), changes);
    // The second Next wraps round to the first page, the same cycle that the TurnPage cases above
    // check.
    Tap(guide + "/Image Button(Next)");
    EXPECT_EQ(page->mainTexture(), "Guide_1");
    Tap(guide + "/Image Button(Back)");
    EXPECT_FALSE(Get<tv::UIPanel>(guide)->enabled());
    EXPECT_TRUE(Get<tv::UIPanel>(select)->enabled());

    // The buttons are named after the scenes they load, so one string serves as both. Each tap
    // leaves the selection, hence the reload at the start of every pass.
    for (const char* scene : {"FreeRun3", "FreeRun4"}) {
        Load("SingleplayerSelect");
        Tap(select + "/Image Button(" + std::string(scene) + ")");
        EXPECT_EQ(Scene(), scene);
    }
    Load("SingleplayerSelect");
    Tap(select + "/Image Button(Back)");
    EXPECT_EQ(Scene(), "MainMenu");
}

}  // namespace
}  // namespace frontendtest
