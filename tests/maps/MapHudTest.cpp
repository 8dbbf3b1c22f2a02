// What a player meets on the match screens: the HUD's buttons clear of the chat's command bar and
// of the advert banner at a desktop and a phone size, the ship's post marks drawn clear of the deck,
// and a robber's first look at its cell's door.
#include <algorithm>
#include <array>

#include "match/CRSpwan.h"
#include "platform/ads/AdPainter.h"
#include "platform/core/Device.h"
#include "platform/ui/Widgets.h"
#include "tests/maps/Fixture.h"

namespace mapstest {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(const tv::UIWidget& w) {
    auto c = w.ScreenCorners();
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Each scene loaded at a desktop and a phone size, its screens laid out, then `check(width, height)`.
template <typename Check>
void AtBothSizes(const std::vector<std::string>& scenes, Check check) {
    RegisterMapComponents();
    for (const std::string& scene : scenes)
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 540}}) {
            SCOPED_TRACE(scene + " at " + std::to_string(w) + "x" + std::to_string(h));
            tv::DeviceOptions o = MapDeviceOptions();
            o.screenWidth = w;
            o.screenHeight = h;
            tv::Device dev(o);
            ASSERT_TRUE(dev.scenes().LoadSceneNow(scene).ok());
            dev.StepFrames(2);
            check(w, h);
        }
}

// The HUD's own buttons (shown or not: a role or a pick-up shows them) against the visible widgets
// of the open command bar.
TEST(MapHudTest, TheHudButtonsStayClearOfTheChatCommandBar) {
    std::vector<std::string> scenes = MapScenes();
    scenes.push_back("CRPanelsTest");
    AtBothSizes(scenes, [](int w, int) {
        tv::GameObject* hud = FindAny("UIRoot/CRHud");
        tv::GameObject* bar = FindAny("UIRoot/CRMatchPanels/Match/ChatPanel/CommandBarAnchor/CommandBar");
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(bar, nullptr);
        std::vector<Box> barBoxes;
        for (auto* wdg : bar->GetComponentsInChildren<tv::UIWidget>())
            if (wdg->isVisible()) barBoxes.push_back(BoxOf(*wdg));
        ASSERT_FALSE(barBoxes.empty());
        int buttons = 0;
        for (auto* button : hud->GetComponentsInChildren<tv::UIButton>(true)) {
            auto* face = button->gameObject()->GetComponent<tv::UIWidget>();
            if (!face) continue;
            ++buttons;
            const Box b = BoxOf(*face);
            EXPECT_GE(b.x0, 0) << button->gameObject()->name();
            EXPECT_LE(b.x1, static_cast<float>(w)) << button->gameObject()->name();
            for (const Box& c : barBoxes) EXPECT_FALSE(b.Overlaps(c)) << button->gameObject()->name();
        }
        EXPECT_GE(buttons, 4);
    });
}

// The banner stays up through a prison round: the prop bar and the keys line must not sit under it,
// where it would hide them and take their clicks.
TEST(MapHudTest, ThePropBarAndKeysLineStayClearOfTheAdvertBanner) {
    AtBothSizes(MapScenes(), [](int w, int h) {
        const tv::ads::AdRect r = tv::ads::LayoutAdverts(w, h).banner;
        const Box banner{r.x, r.y, r.x + r.w, r.y + r.h};
        std::vector<std::string> paths{"UIRoot/Keys"};
        for (int i = 1; i <= 6; ++i)
            paths.push_back("UIRoot/CRMatchPanels/Match/Image Button(Prop" + std::to_string(i) + ")");
        for (const std::string& path : paths) {
            tv::GameObject* go = FindAny(path);
            ASSERT_NE(go, nullptr) << path;
            auto* face = go->GetComponent<tv::UIWidget>();
            ASSERT_NE(face, nullptr) << path;
            EXPECT_FALSE(BoxOf(*face).Overlaps(banner)) << path;
        }
    });
}

// A mark level with the deck's top fights it for depth and shows as a flickering streak.
TEST(MapHudTest, TheShipsPostMarksLieClearAboveTheDeck) {
    RegisterMapComponents();
    tv::Device dev(MapDeviceOptions());
    for (const char* scene : kWorldwide) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(dev.scenes().LoadSceneNow(scene).ok());
        tv::GameObject* deck = FindAny("Ship/Deck");
        ASSERT_NE(deck, nullptr);
        const float deckTop = deck->transform()->position().y + deck->transform()->lossyScale().y / 2;
        for (const char* post : {"Ship/CaptainBoxCollider/Mark", "Ship/PilotBoxCollider/Mark"}) {
            tv::GameObject* mark = FindAny(post);
            ASSERT_NE(mark, nullptr) << post;
            // The mark is a cylinder two units tall before scaling.
            const float bottom = mark->transform()->position().y - mark->transform()->lossyScale().y;
            EXPECT_GT(bottom, deckTop + 0.005f) << post;
            EXPECT_LT(bottom, deckTop + 0.05f) << post << " floats";
        }
    }
}

// Placed at any of the twenty points, a robber faces the cell's front, where the door is.
TEST(MapHudTest, ARobberStartsLookingAtItsCellDoor) {
    RegisterMapComponents();
    tv::Device dev(MapDeviceOptions());
    for (const char* scene : kWorldwide) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(dev.scenes().LoadSceneNow(scene).ok());
        tv::GameObject* body = FindAny("ExampleCharacter");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(CRSpwan::mInstance.get(), nullptr);
        for (int i = 0; i < 40; ++i) {
            body->transform()->SetLocalEulerAngles({0, 77, 0});
            CRSpwan::mInstance->PlaceRobber(*body->transform());
            EXPECT_LT(body->transform()->forward().z, -0.99f);
        }
    }
}

}  // namespace
}  // namespace mapstest
