// Each worldwide map drawn offscreen from the robbers' cell, the hall and the boat: the frame shows
// the map's own colours where a player would see them, not a blank or a placeholder.
#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "tests/maps/Fixture.h"
#include "tests/render/Fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's drivers keep allocations past their unloading, where LeakSanitizer can no longer name
// them; address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace mapstest {
namespace {

using tv::Pixel;

bool Sky(Pixel p) { return p.b > p.r + 25 && p.b > 90; }
bool Dark(Pixel p) { return std::max({p.r, p.g, p.b}) < 110; }
bool Red(Pixel p) { return p.r > p.g + 40 && p.r > p.b + 40; }
bool Brown(Pixel p) { return p.r > p.b + 25 && p.g > p.b && p.r < 230; }
bool Light(Pixel p) { return std::min({p.r, p.g, p.b}) > 150; }

struct Sample {
    float x, y;  // share of the frame, from the bottom left, unless `at` names an object to look at
    const char* what;
    std::function<bool(Pixel)> want;
    const char* at = nullptr;
};
struct View {
    const char* scene;
    const char* name;
    const char* from;  // the player stands at this point
    float yaw;
    std::vector<Sample> samples;
};

class MapLookTest : public tv::test::WindowTest {
protected:
    void RegisterMore() override { RegisterMapComponents(); }
};

TEST_F(MapLookTest, EachMapShowsItsColoursFromTheCellTheHallAndTheBoat) {
    // Under the keys line along the top edge, above the clock.
    const Sample sky{0.5f, 0.935f, "sky", Sky};
    const std::vector<View> views = {
        {"CRScene1_1", "cell", "SpawnPosition/Position2", 180, {sky, {0, 0, "the cell's valve wheel", Red, "Skookum-house1/Valve1"}}},
        {"CRScene1_1", "hall", "SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition2", 0,
         {{0.5f, 0.12f, "red carpet", Red}, {0.2f, 0.85f, "stone wall", [](Pixel p) { return !Sky(p); }}}},
        {"CRScene1_1", "boat", "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition1", 70,
         {sky, {0.5f, 0.2f, "timber dock", Brown}, {0.45f, 0.68f, "sail", Light}}},
        {"CRScene2_1", "cell", "SpawnPosition/Position7", 180,
         {sky, {0, 0, "the cell's valve wheel", Red, "Skookum-house1/Valve2"}, {0.5f, 0.2f, "snow", Light}}},
        {"CRScene2_1", "hall", "SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition2", 0,
         {{0.5f, 0.12f, "red carpet", Red}, {0, 0, "Christmas tree", [](Pixel p) { return p.g > p.r + 15 && p.g > p.b; }, "Hall/HallDecor1"}}},
        {"CRScene2_1", "boat", "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition1", 70,
         {sky, {0.5f, 0.2f, "timber dock", Brown}}},
        {"CRScene3_1", "cell", "SpawnPosition/Position2", 180,
         {sky, {0, 0, "the cell's valve wheel", Red, "Skookum-house1/Valve1"}, {0.15f, 0.6f, "timber wall", Brown}}},
        {"CRScene3_1", "hall", "SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition2", 0,
         {{0.5f, 0.12f, "black carpet", Dark}, {0.12f, 0.6f, "timber wall", Brown}}},
        {"CRScene3_1", "boat", "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition1", 70,
         {sky, {0.5f, 0.2f, "timber dock", Brown}}},
    };
    std::string loaded;
    for (const View& v : views) {
        SCOPED_TRACE(std::string(v.scene) + " from the " + v.name);
        if (loaded != v.scene) {
            Load(v.scene);
            loaded = v.scene;
        }
        // The lobby covers the world until the match starts.
        FindAny("UIRoot/Panel(Lobby)")->SetActive(false);
        tv::GameObject* me = tv::Find("ExampleCharacter");
        ASSERT_NE(FindAny(v.from), nullptr);
        me->transform()->SetPosition(FindAny(v.from)->transform()->position());
        me->transform()->SetEulerAngles({0, v.yaw, 0});
        Draw(4);
        for (const Sample& s : v.samples) {
            const Pixel p = s.at ? AtWorld(FindAny(s.at)->transform()->position()) : At({s.x * kWidth, s.y * kHeight});
            EXPECT_TRUE(s.want(p)) << s.what << " reads " << tv::test::Show(p);
        }
    }
}

}  // namespace
}  // namespace mapstest
