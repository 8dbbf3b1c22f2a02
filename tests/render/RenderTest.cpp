// What a player sees of a scene: colours at the places the camera maps objects to.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderService.h"
#include "tests/render/Fixture.h"

namespace tv::test {
namespace {

// Renders a test scene through the window fixture and checks the pixels and draw counters that
// come out. Most tests take the same path: Load sets up the scene, objects in the device's world
// are added or changed, Draw produces a frame, and then pixels or stats are read. Pixels and stats
// belong to the last frame drawn, so a change needs another Draw before it can be checked. The
// material library test stands apart: it builds its own Device over a temporary asset directory
// and checks how material files are read.
class RenderSceneTest : public WindowTest {};

TEST_F(RenderSceneTest, ObjectsShowTheirColoursAtTheirPlaces) {
    Load("RenderTest");
    Draw();
    // Positions are world points. The texture rows aim at texel centres: a quad 1.5 wide centred
    // at x = -3 starts at -3.75, and a quarter of its width further in is -3.375.
    struct Case {
        const char* what;
        Vector3 world;
        int r, g, b;
    } cases[] = {
        {"red box", {-3, 0, 0}, 255, 0, 0},
        {"green sphere", {0, 0, 0}, 0, 255, 0},
        {"blue cylinder", {3, 0, 0}, 0, 0, 255},
        {"disabled renderer leaves the background", {0, 2.5f, 0}, 0, 0, 51},
        {"layer outside the culling mask leaves the background", {0, -2.5f, 0}, 0, 0, 51},
        {"background between objects", {-1.5f, 0, 0}, 0, 0, 51},
        // The quad is 1.5 wide; texel centres sit a quarter of the way in from each edge.
        {"texture top left", {-3.375f, 2.875f, 0}, 255, 0, 0},
        {"texture top right", {-2.625f, 2.875f, 0}, 0, 255, 0},
        {"texture bottom left", {-3.375f, 2.125f, 0}, 0, 0, 255},
        {"texture bottom right", {-2.625f, 2.125f, 0}, 255, 255, 255},
    };
    for (const auto& c : cases) {
        Pixel p = AtWorld(c.world);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b)) << c.what << ": " << Show(p);
    }
    // The second camera draws only its clear colour into the top right quarter of each axis.
    EXPECT_TRUE(Near(At({kWidth * 0.9f, kHeight * 0.9f}), 255, 255, 255))
        << Show(At({kWidth * 0.9f, kHeight * 0.9f}));
    // The same height but further left lies outside the second camera's rectangle, so its white
    // clear must not spill over the main camera's background.
    EXPECT_TRUE(Near(At({kWidth * 0.7f, kHeight * 0.9f}), 0, 0, 51));
}

TEST_F(RenderSceneTest, TextMeshDrawsItsLettersInItsColour) {
    Load("RenderTest");
    Draw();
    Vector3 centre = Camera::main()->WorldToScreenPoint({3, -2.5f, 0});
    int yellow = 0, other = 0;
    // The scan covers 81 by 17 pixels around the projected centre and counts colours, so the test
    // does not depend on where single strokes of the font fall.
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -8; dy <= 8; ++dy) {
            Pixel p = At({centre.x + dx, centre.y + dy});
            if (p.r > 200 && p.g > 200 && p.b < 60)
                ++yellow;
            else if (!Near(p, 0, 0, 51, 40))
                ++other;
        }
    EXPECT_GT(yellow, 20);
    // Anti-aliased edges blend yellow into the background and nothing else.
    EXPECT_LT(other, yellow);
}

TEST_F(RenderSceneTest, TintingOneRendererLeavesItsSiblingsAlone) {
    Load("RenderTest");
    World& w = device->world();
    auto* a = w.CreateObject("A");
    auto* b = w.CreateObject("B");
    a->transform()->SetPosition({-1.5f, -2.5f, 0});
    b->transform()->SetPosition({1.5f, -2.5f, 0});
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    ra->SetMaterialName("RenderTestShared");
    rb->SetMaterialName("RenderTestShared");
    // Both renderers must start from one and the same material. With two separate ones, the tint
    // below would stay on its own renderer without proving anything.
    ASSERT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    // Asking for material() gives this renderer a material of its own, so the green stays off b
    // and later survives the change of the shared material to red.
    ra->material().color = Color::Green();
    Draw();
    EXPECT_TRUE(Near(AtWorld({-1.5f, -2.5f, 0}), 0, 255, 0)) << Show(AtWorld({-1.5f, -2.5f, 0}));
    EXPECT_TRUE(Near(AtWorld({1.5f, -2.5f, 0}), 255, 255, 255)) << Show(AtWorld({1.5f, -2.5f, 0}));
    // A change of the shared material reaches every renderer still using it.
    rb->sharedMaterial()->color = Color::Red();
    Draw();
    EXPECT_TRUE(Near(AtWorld({1.5f, -2.5f, 0}), 255, 0, 0));
    EXPECT_TRUE(Near(AtWorld({-1.5f, -2.5f, 0}), 0, 255, 0));
}

TEST_F(RenderSceneTest, DirectionalLightBrightensFacesTurnedToIt) {
    Load("RenderTest");
    auto* light = device->world().CreateObject("Sun")->AddComponent<Light>();
    // Ambient light alone leaves a full red channel at 0.2 * 255 = 51, the value expected wherever
    // the light adds nothing.
    light->ambient = {0.2f, 0.2f, 0.2f, 1};
    struct Case {
        const char* what;
        Vector3 euler;
        int red;
    } cases[] = {
        {"shining the way the camera looks", {0, 0, 0}, 255},
        {"shining back at the camera", {0, 180, 0}, 51},
        {"from the side", {0, 90, 0}, 51},
    };
    // The visible face of the box looks back at the camera. Light travelling with the camera's
    // view hits it head on and brings red to 255; light from behind the face or along it adds
    // nothing, which leaves the ambient 51. Green stays 0 throughout because light scales the
    // surface colour and the box has no green.
    for (const auto& c : cases) {
        light->transform()->SetEulerAngles(c.euler);
        Draw();
        Pixel p = AtWorld({-3, 0, 0});
        EXPECT_NEAR(p.r, c.red, 6) << c.what;
        EXPECT_EQ(p.g, 0) << c.what;
    }
}

TEST_F(RenderSceneTest, ScreenImageCoversTheView) {
    Load("RenderTest");
    auto* img = device->world().CreateObject("Flash")->AddComponent<ScreenImage>();
    // Half-transparent red over the green sphere gives 0.5 * 255 in both channels, hence about
    // (128, 128, 0).
    img->color = {1, 0, 0, 0.5f};
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 0}), 128, 128, 0, 8)) << Show(AtWorld({0, 0, 0}));
    img->SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 0, 0}), 0, 255, 0));
}

TEST_F(RenderSceneTest, RenderersOutsideTheViewAreNotDrawn) {
    Load("RenderTest");
    Draw();
    // The scene's own renderers are counted first, so the rows below depend only on what the probe
    // adds.
    int base = client->render().stats.renderers;
    struct Case {
        const char* what;
        Vector3 position;
        bool seen;
    } cases[] = {
        {"behind the camera", {0, 0, -20}, false},
        {"far to the left", {-40, 0, 0}, false},
        {"beyond the far plane", {0, 0, 2000}, false},
        {"straddling the left edge", {-8.2f, 0, 0}, true},
        {"in the middle", {0, 1, 5}, true},
    };
    auto* go = device->world().CreateObject("Probe");
    go->AddComponent<MeshRenderer>();
    // One probe is moved from row to row, so at most one renderer is added to the baseline. The
    // straddling row matters most: an object that is partly in view must still be drawn.
    for (const auto& c : cases) {
        go->transform()->SetPosition(c.position);
        Draw();
        EXPECT_EQ(client->render().stats.renderers, base + (c.seen ? 1 : 0)) << c.what;
    }
}

TEST_F(RenderSceneTest, RenderersOfOneMaterialShareADrawCall) {
    Load("RenderTest");
    Draw();
    int base = client->render().stats.drawCalls;
    for (int i = 0; i < 50; ++i) {
        auto* go = device->world().CreateObject(std::string("Box").append(std::to_string(i)));
        go->transform()->SetPosition({static_cast<float>(i % 10) - 5, -4, 5});
        // Calling material() gives each box its own material and colour, so sharing a draw call
        // cannot rest on the boxes having the same material object. All 50 may add one call at
        // most.
        go->AddComponent<MeshRenderer>()->material().color = {0.1f * (i % 10), 0.5f, 0.5f, 1};
    }
    Draw();
    // Boxes with the same mesh and texture are drawn together whatever their colour.
    EXPECT_LE(client->render().stats.drawCalls, base + 1);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST(MaterialLibrary, SharedMaterialsComeFromTheirFiles) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tolvar-materials-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "materials");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the library reads it.
    std::ofstream(dir / "materials" / "Brick.json") << R"({"color": [0.5, 0.25, 0, 1], "texture": "bricks"})";
    // This is well-formed JSON with the wrong type for the colour, so it exercises the check of
    // the contents and not just the parser.
    std::ofstream(dir / "materials" / "Broken.json") << R"({"color": "red"})";
    DeviceOptions o;
    o.assetsDir = dir;
    Device dev(o);
    auto& lib = MaterialLibrary::Of(dev);
    struct Case {
        const char* name;
        Color color;
        const char* texture;
        bool warned;
    } cases[] = {
        {"Brick", {0.5f, 0.25f, 0, 1}, "bricks", false},
        {"Broken", Color::White(), "", true},
        {"Unknown", Color::White(), "", false},
    };
    // A broken file and a missing one both yield a white material without a texture, but only the
    // broken one is logged. The log is compared with the expected flag in both directions, so an
    // unwanted warning fails too.
    for (const auto& c : cases) {
        MaterialPtr m = lib.Get(c.name);
        EXPECT_EQ(m->name, c.name);
        EXPECT_EQ(m->color, c.color) << c.name;
        EXPECT_EQ(m->texture, c.texture) << c.name;
        EXPECT_EQ(lib.Get(c.name), m) << "one shared material per name";
        EXPECT_EQ(dev.log().Contains("material " + std::string(c.name) + ".json: not a valid material file"),
                  c.warned);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::test
