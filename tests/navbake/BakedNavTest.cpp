// Each prison map's baked tiles hold every tile of the mesh its bots build at round start, so a
// change to a map's walls that leaves them stale fails here rather than slowing every round.
#include <gtest/gtest.h>

#include <filesystem>

#include "bots/BotMatch.h"
#include "bots/NavGround.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

namespace {

const char kRebake[] = "; rebake with: build/bin/tolvar-sim --bake-nav assets/nav";

TEST(BakedNav, EveryPrisonMapsBakedTilesFitItsMesh) {
    tvbots::RegisterBotComponents();
    for (const char* scene : {"CRScene1_1", "CRScene2_1", "CRScene3_1"}) {
        SCOPED_TRACE(scene);
        tv::nav::NavMeshCache::Clear();
        tv::DeviceOptions o;
        o.name = std::string("navbake-") + scene;
        tv::Device device(o);
        ASSERT_TRUE(device.scenes().LoadSceneNow(scene).ok());
        device.Step();
        const std::filesystem::path file = device.scenes().assetsDir() / "nav" / (std::string(scene) + ".navtiles");
        auto loaded = tv::nav::NavMeshCache::LoadTiles(file);
        ASSERT_TRUE(loaded.ok()) << file.filename().string() << ": " << loaded.error() << kRebake;
        auto missing = tv::nav::NavMeshCache::MissingTiles(tvbots::NavGround());
        ASSERT_TRUE(missing.ok()) << missing.error();
        EXPECT_EQ(missing.value(), 0) << "tiles of " << scene << " are not baked" << kRebake;
    }
    tv::nav::NavMeshCache::Clear();
}

// A match on baked tiles builds next to none: the first round's meshes and the doors' swings come
// from the file; only an order of doors no bake met builds a tile or two (a map has some ninety).
TEST(BakedNav, AMatchOnBakedTilesBuildsNone) {
    tv::nav::NavMeshCache::Clear();
    tv::nav::NavMeshCache::SetBakedFolder(std::filesystem::path(TOLVAR_SOURCE_DIR) / "assets" / "nav");
    tvbots::SimOptions o;
    o.map = "CRScene2_1";
    o.devices = 3;
    o.seed = 7;
    o.maxFrames = 900;
    o.traceEveryFrames = 0;
    const int before = tv::nav::NavMeshCache::tileBuilds();
    auto r = tvbots::RunMatch(o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_LE(tv::nav::NavMeshCache::tileBuilds() - before, 3) << kRebake;
    tv::nav::NavMeshCache::SetBakedFolder({});
    tv::nav::NavMeshCache::Clear();
}

}  // namespace
