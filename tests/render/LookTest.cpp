// The scene's looks (sky, fog, shadows, smoothed edges), fonts by name, and what a scene load frees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Ui.h"
#include "tests/render/Fixture.h"

namespace tv::test {
namespace {

using nlohmann::json;

// The background's blue of 0.2 comes out as 51 (0.2 * 255), the value tests expect where nothing
// else is drawn. Its red is 0, which the edge count in the multisampling test relies on.
json CameraAt(json position, json euler, bool orthographic = false) {
    return {{"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"position", position},
            {"euler", euler},
            {"components", {{{"type", "Camera"}, {"orthographic", orthographic}, {"backgroundColor", {0, 0, 0.2, 1}}}}}};
}

// Unlit by default, so a face shows its colour as given and tests can compare pixels without
// working out any lighting. No mesh is named here; a caller that wants another shape sets it on
// components[0] afterwards.
json Box(const char* name, json position, json scale, json color, bool lit = false) {
    return {{"name", name},
            {"position", position},
            {"scale", scale},
            {"components", {{{"type", "MeshRenderer"}, {"color", color}, {"lit", lit}}}}};
}

// Takes the fields by value, so adding the type does not change the caller's object.
json Settings(json fields) {
    fields["type"] = "RenderSettings";
    return {{"name", "Render Settings"}, {"components", {fields}}};
}

class LookTest : public WindowTest {
protected:
    // Runs inside SetUp before the device is made, so the UI and audio types that these scenes
    // name are registered before a scene is loaded.
    void RegisterMore() override {
        RegisterUiComponents();
        RegisterAudioComponents();
    }
    // ASSERT_TRUE returns only from this helper. After a failed load the failure is recorded, but
    // the calling test goes on with whatever scene is there.
    void LoadJson(json objects) {
        auto r = device->scenes().LoadSceneFromJson("Look", {{"objects", objects}}, "look test");
        ASSERT_TRUE(r) << r.error();
    }
};

TEST_F(LookTest, SkyRunsFromHorizonToTopBehindPerspectiveCameras) {
    json settings = Settings({{"skyTop", {0, 0, 1, 1}}, {"skyHorizon", {1, 0, 0, 1}}, {"shadows", false}});
    LoadJson({CameraAt({0, 1, -10}, {0, 0, 0}), settings});
    Draw();
    // Looking level: the middle row is the horizon, below it stays horizon, the top edge is 30
    // degrees up and mostly the top colour.
    Pixel mid = At({kWidth / 2.0f, kHeight / 2.0f}), low = At({kWidth / 2.0f, 5}), top = At({kWidth / 2.0f, kHeight - 2.0f});
    EXPECT_TRUE(Near(mid, 255, 0, 0, 8)) << Show(mid);
    EXPECT_TRUE(Near(low, 255, 0, 0)) << Show(low);
    EXPECT_GT(top.b, 180) << Show(top);
    EXPECT_LT(top.r, 70) << Show(top);
    // The sky fills only what surfaces leave; a translucent pane blends over it.
    json pane = Box("Pane", {2.5, 1, -5}, {1, 1, 0.1}, {0, 1, 0, 0.5});
    // The pane is half transparent green and stands clear of the box, with only the red horizon
    // behind it. Half of each gives (128, 128, 0). The box is opaque and must show no trace of the
    // sky.
    LoadJson({CameraAt({0, 1, -10}, {0, 0, 0}), settings, Box("Box", {0, 1, 0}, {2, 2, 2}, {1, 1, 1, 1}), pane});
    Draw();
    EXPECT_TRUE(Near(AtWorld({0, 1, -1}), 255, 255, 255, 2)) << Show(AtWorld({0, 1, -1}));
    EXPECT_TRUE(Near(AtWorld({2.5, 1, -5.05f}), 128, 128, 0, 8)) << Show(AtWorld({2.5, 1, -5.05f}));

    struct Case {
        const char* what;
        json scene;
    } plain[] = {
        {"sky turned off", {CameraAt({0, 1, -10}, {0, 0, 0}), Settings({{"sky", false}})}},
        {"orthographic camera", {CameraAt({0, 1, -10}, {0, 0, 0}, true), settings}},
        {"no settings at all", {CameraAt({0, 1, -10}, {0, 0, 0})}},
    };
    // Three heights are sampled because a sky would differ between them, while the plain
    // background is the same everywhere. The settings used with the orthographic camera do ask for
    // a sky, so there it is the camera that rules it out.
    for (const auto& c : plain) {
        LoadJson(c.scene);
        Draw();
        for (float y : {5.0f, kHeight / 2.0f, kHeight - 2.0f})
            EXPECT_TRUE(Near(At({kWidth / 2.0f, y}), 0, 0, 51)) << c.what << " at " << y;
    }
}

TEST_F(LookTest, FogFadesSurfacesIntoItsColourWithDistance) {
    // The boxes are set apart sideways as well as in depth, so that no nearer one covers the
    // sampled point of another.
    json objects = {CameraAt({0, 0, -10}, {0, 0, 0}), Box("Near", {-3, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}),
                    Box("Mid", {0, 0, 12}, {1, 1, 1}, {1, 0, 0, 1}), Box("Far", {6, 0, 40}, {4, 4, 4}, {1, 0, 0, 1})};
    struct Case {
        const char* what;
        Vector3 at;
        int r, g, tolerance;
    };
    // Blue is expected to be 0 throughout, since both the boxes and the fog have none. Red is then
    // what is left of the surface and green is the share of fog.
    auto check = [&](const char* setup, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            Pixel p = AtWorld(c.at);
            EXPECT_TRUE(Near(p, c.r, c.g, 0, c.tolerance)) << setup << ", " << c.what << ": " << Show(p);
        }
    };
    json withFog = objects;
    // Fog grows from none at 12 to full at 32. The near face is 9.5 away and stays red. The middle
    // one at 21.5 gets (21.5 - 12) / 20 = 0.475 of fog, so red is 0.525 * 255 = 134 and green 121.
    // The far face is at 48, past the end, and is all green.
    withFog.push_back(Settings(
        {{"fog", true}, {"fogColor", {0, 1, 0, 1}}, {"fogStart", 12}, {"fogEnd", 32}}));
    LoadJson(withFog);
    Draw();
    // The middle box's face is 21.5 from the camera: a little under half way into the fog.
    check("fog", {{"before the fog starts", {-3, 0, -0.5f}, 255, 0, 6},
                  {"half way", {0, 0, 11.5f}, 134, 121, 14},
                  {"past its end", {6, 0, 38}, 0, 255, 6}});
    json noFog = objects;
    noFog.push_back(Settings({{"fog", false}}));
    LoadJson(noFog);
    Draw();
    check("no fog", {{"near", {-3, 0, -0.5f}, 255, 0, 6}, {"far", {6, 0, 38}, 255, 0, 6}});
}

TEST_F(LookTest, SunCastsShadowsWhereTheSceneAsksForThem) {
    // The sun straight down onto a white floor under a floating slab; lit floor is exactly white.
    auto scene = [](json settings, bool slabCasts) {
        // Slab and floor are lit, unlike the boxes of the other tests, because a shadow only shows
        // as missing sunlight.
        json slab = Box("Slab", {0, 2, 0}, {2, 0.5, 2}, {0.5, 0.5, 0.5, 1}, true);
        slab["components"][0]["castShadows"] = slabCasts;
        json floor = Box("Floor", {0, 0, 0}, {2, 1, 2}, {1, 1, 1, 1}, true);
        floor["components"][0]["mesh"] = "plane";
        // Ambient 0.2 plus sun 0.8 makes the open floor exactly 1, or 255. The camera looks down
        // at 45 degrees through the origin, and its line of sight passes the slab's height at
        // about z = -2, in front of the slab's edge at z = -1. The shadowed floor at the origin is
        // therefore visible and not hidden by the slab itself.
        return json{CameraAt({0, 8, -8}, {45, 0, 0}),
                    {{"name", "Sun"},
                     {"euler", {90, 0, 0}},
                     {"components", {{{"type", "Light"}, {"intensity", 0.8}, {"ambient", {0.2, 0.2, 0.2, 1}}}}}},
                    slab, floor, Settings(settings)};
    };
    struct Case {
        const char* what;
        json settings;
        bool slabCasts;
        // Ambient light stays and the shadow takes its share of the sun: at strength 0.5 that is
        // 0.2 + 0.8 * 0.5 = 0.6, or 153. With no strength given, 92 is 0.36 of full, so a fifth of
        // the sun's 0.8 still arrives.
        int under;  // grey of the floor under the slab
    } cases[] = {
        {"shadows", json::object(), true, 92},
        {"half strength", {{"shadowStrength", 0.5}}, true, 153},
        {"shadows off", {{"shadows", false}}, true, 255},
        {"slab casts none", json::object(), false, 255},
        {"small map", {{"shadowResolution", 256}}, true, 92},
    };
    for (const auto& c : cases) {
        LoadJson(scene(c.settings, c.slabCasts));
        Draw();
        // The second and third points lie well outside the slab's shadow, which covers x and z
        // from -1 to 1, so they must stay white in every case.
        Pixel under = AtWorld({0, 0, 0}), open = AtWorld({4, 0, 0}), behind = AtWorld({-4, 0, 4});
        EXPECT_NEAR(under.r, c.under, 8) << c.what << ": " << Show(under);
        // Lit floor keeps every bit of its light: no speckles of self-shadowing.
        EXPECT_TRUE(Near(open, 255, 255, 255, 2)) << c.what << ": " << Show(open);
        EXPECT_TRUE(Near(behind, 255, 255, 255, 2)) << c.what << ": " << Show(behind);
    }
    // The stats are those of the last frame drawn, so this depends on the last case being one
    // where the slab casts. The other caster is the floor, which is never told not to.
    EXPECT_EQ(client->render().stats.shadowCasters, 2);

    // The map of the last frame holds while nothing moves, and follows a caster that does.
    LoadJson(scene(json::object(), true));
    Draw();
    EXPECT_TRUE(client->render().stats.shadowRedrawn);
    Draw();
    EXPECT_FALSE(client->render().stats.shadowRedrawn);
    // The slab now covers x from 2 to 4, so its shadow leaves the origin completely and falls
    // around x = 3. Checking both places catches a map that is redrawn with the old position.
    device->world().Find("Slab")->transform()->SetPosition({3, 2, 0});
    Draw();
    EXPECT_TRUE(client->render().stats.shadowRedrawn);
    EXPECT_TRUE(Near(AtWorld({0, 0, 0}), 255, 255, 255, 2)) << "where the slab was: " << Show(AtWorld({0, 0, 0}));
    EXPECT_NEAR(AtWorld({3, 0, 0}).r, 92, 8) << "under the slab: " << Show(AtWorld({3, 0, 0}));
}

TEST_F(LookTest, TranslucentSurfacesBlendOverWhatIsBehindThemInAnyOrder) {
    // The pane comes first in the scene; it must not hide the box behind it from the depth test.
    json pane = Box("Pane", {0, 0, -3}, {2, 2, 0.1}, {0, 0, 1, 0.5});
    // Blue at half opacity over red gives (128, 0, 128), whichever object the scene lists first.
    for (bool paneFirst : {true, false}) {
        json box = Box("Box", {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});
        LoadJson(paneFirst ? json{CameraAt({0, 0, -10}, {0, 0, 0}), pane, box}
                           : json{CameraAt({0, 0, -10}, {0, 0, 0}), box, pane});
        Draw();
        Pixel p = At({kWidth / 2.0f, kHeight / 2.0f});
        EXPECT_TRUE(Near(p, 128, 0, 128, 8)) << (paneFirst ? "pane first: " : "box first: ") << Show(p);
    }
}

TEST_F(LookTest, MultisamplingSmoothsEdges) {
    auto blended = [&](int samples) {
        json box = Box("Box", {0, 0, 0}, {3, 3, 3}, {1, 1, 1, 1});
        // Tilted so that its edges cross pixels at an angle. Upright edges could fall on pixel
        // borders and leave nothing to smooth even with multisampling.
        box["euler"] = {0, 0, 30};
        // The sky is off so that the background's red stays 0 and cannot be taken for a smoothed
        // edge.
        LoadJson({CameraAt({0, 0, -10}, {0, 0, 0}), box, Settings({{"sky", false}, {"antiAliasing", samples}})});
        const auto& px = Draw();
        int between = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            // Pixels are four bytes each with red first. The box has red 255 and the background 0,
            // so a value between 20 and 235 can only be a mix of the two at an edge.
            int r = px[i * 4];
            if (r > 20 && r < 235) ++between;
        }
        return between;
    };
    EXPECT_EQ(blended(1), 0);
    // Has to be read before the next call of blended, which draws another frame and replaces the
    // stats.
    EXPECT_EQ(client->render().stats.samples, 1);
    EXPECT_GT(blended(4), 100);
    EXPECT_EQ(client->render().stats.samples, 4);
}

TEST_F(LookTest, LabelsDrawInTheFontTheyName) {
    // fa-square is a filled square in the icon font; DejaVu has no such glyph and draws an
    // outlined box for it, hollow in the middle.
    struct Case {
        const char* font;
        bool filled;
    } cases[] = {{"FontAwesome", true}, {"", false}, {"NoSuchFont", false}, {"../FontAwesome", false}};
    // An unknown name and a name with a path in it must both give the same hollow box as no name
    // at all, so neither may load the icon font.
    for (const auto& c : cases) {
        json label = {{"type", "UILabel"}, {"text", "\uf0c8"}, {"font", c.font}, {"fontSize", 90},
                      {"width", 200}, {"height", 200}, {"alignment", "Center"}};
        // The UI root is as large as the window and the label is centred in it, so the window's
        // middle pixel falls in the middle of the glyph.
        LoadJson({CameraAt({0, 0, -10}, {0, 0, 0}),
                  {{"name", "UI Root"},
                   {"components", {{{"type", "UIRoot"}, {"manualWidth", kWidth}, {"manualHeight", kHeight}}}},
                   {"children", {{{"name", "Icon"}, {"components", {label}}}}}}});
        Draw();
        Pixel mid = At({kWidth / 2.0f, kHeight / 2.0f});
        EXPECT_EQ(Near(mid, 255, 255, 255, 10), c.filled) << "'" << c.font << "': " << Show(mid);
    }
    // Letters the icon font lacks come out in DejaVu instead of empty boxes.
    TextRaster& text = client->render().text();
    // Widths stand in for the font used: "Fire" must be as wide under the icon font's name as in
    // the default font, while the icon must differ from the default font's box.
    auto letters = text.Get(30, "Fire", "FontAwesome"), plain = text.Get(30, "Fire");
    auto icon = text.Get(30, "\uf0c8", "FontAwesome"), box = text.Get(30, "\uf0c8");
    ASSERT_TRUE(letters && plain && icon && box);
    EXPECT_EQ(letters->width, plain->width);
    EXPECT_NE(icon->width, box->width);
}

// Memory after each load of a few scenes in turn: what the new scene uses, nothing of the others.
class SceneAssetsTest : public LookTest {
protected:
    // withAudio must be set before the base SetUp runs, because that is where the client is opened
    // with it.
    void SetUp() override {
        withAudio = true;
        LookTest::SetUp();
    }
};

TEST_F(SceneAssetsTest, LoadsFreeWhatTheNewSceneDoesNotUse) {
    // The three scenes differ in mesh, material and words, and partly in texture, font and clip.
    // Anything kept from one scene therefore shows up as an extra count in another.
    auto scene = [](const char* mesh, const char* material, const char* texture, const char* words,
                    const char* font, const char* clip) {
        json renderer = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
        // The key is left out altogether when there is no texture, instead of naming an empty one.
        if (*texture) renderer["texture"] = texture;
        json label = {{"type", "UILabel"}, {"text", words}, {"font", font}, {"width", 200}, {"height", 40}};
        return json{CameraAt({0, 0, -10}, {0, 0, 0}),
                    {{"name", "Thing"}, {"components", {renderer}}},
                    {{"name", "Sign"}, {"position", {0, 2, 0}},
                     {"components", {{{"type", "TextMesh"}, {"text", words}, {"font", font}}}}},
                    {{"name", "Sound"}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}},
                    {{"name", "UI Root"},
                     {"components", {{{"type", "UIRoot"}}}},
                     {"children", {{{"name", "Label"}, {"components", {label}}}}}},
                    Settings({{"shadowResolution", 512}})};
    };
    const json scenes[] = {
        scene("sphere", "MemA", "render_test_checker", "Alpha yard", "", "render_test_beep"),
        scene("cylinder", "MemB", "", "\uf0c8 \uf0e7", "FontAwesome", "no_such_clip"),
        scene("capsule", "MemC", "", "Gamma block, cell 3", "", "render_test_beep"),
    };
    // Holds the GPU object counts next to those of the caches, so an object dropped from its cache
    // but not released still makes two measurements differ.
    struct Memory {
        GpuObjectCounts gpu;
        size_t meshes, textures, texts, fonts, materials, clips;
        bool operator==(const Memory& o) const {
            return gpu.meshes == o.gpu.meshes && gpu.textures == o.gpu.textures && meshes == o.meshes &&
                   textures == o.textures && texts == o.texts && fonts == o.fonts && materials == o.materials &&
                   clips == o.clips;
        }
    };
    auto measure = [&] {
        RenderService& r = client->render();
        return Memory{LiveGpuObjects(),    r.cachedMeshes(),   r.cachedTextures(),
                      r.text().cachedCount(), r.text().openFonts(), MaterialLibrary::Of(*device).cachedCount(),
                      AudioMixer::Of(*device).cachedClips()};
    };
    auto show = [](const Memory& m) {
        return "gpu meshes " + std::to_string(m.gpu.meshes) + ", gpu textures " + std::to_string(m.gpu.textures) +
               ", meshes " + std::to_string(m.meshes) + ", textures " + std::to_string(m.textures) + ", texts " +
               std::to_string(m.texts) + ", fonts " + std::to_string(m.fonts) + ", materials " +
               std::to_string(m.materials) + ", clips " + std::to_string(m.clips);
    };
    std::vector<Memory> first;
    // The first three loads set the baseline of each scene, and the other 17 must match it
    // exactly: load 7 is scene 7 % 3 = 1 and is compared with load 1. Load 0 has no scene before
    // it, whereas load 3 follows the capsule scene. Both of those use the same clip, so a voice
    // still sounding adds no clip to the count.
    for (int load = 0; load < 20; ++load) {
        size_t which = load % 3;
        LoadJson(scenes[which]);
        // Measured after three frames and not right after the load, so that work done during a
        // frame, such as making or freeing resources, has had time to happen.
        Draw(3);
        Memory m = measure();
        if (load < 3)
            first.push_back(m);
        else
            EXPECT_TRUE(m == first[which]) << "load " << load << ": " << show(m) << " against " << show(first[which]);
    }
    // Each scene holds its own few things only.
    for (const Memory& m : first) {
        EXPECT_LE(m.meshes, 2u) << show(m);  // its shape and the quad its text is drawn on
        // Its own clip, and the last scene's while a voice still plays it out.
        EXPECT_LE(m.clips, 2u) << show(m);
        EXPECT_LE(m.fonts, 3u) << show(m);
    }
}

}  // namespace
}  // namespace tv::test
