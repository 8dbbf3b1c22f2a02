#include <gtest/gtest.h>

#include <thread>

#include "platform/nav/NavMesh.h"

namespace {

using tv::nav::NavGeometry;
using tv::nav::NavMesh;

// A 20 x 20 floor with a wall across the middle that leaves a gap at x > 6.
NavGeometry WalledFloor() {
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, tv::Quaternion::Identity());
    g.AddBox({-2, 1.5f, 0}, {8, 1.5f, 0.3f}, tv::Quaternion::Identity());
    return g;
}

// True when the segment crosses the wall's footprint (x -10..6, z -0.3..0.3).
bool CrossesWall(tv::Vector3 a, tv::Vector3 b) {
    for (int i = 0; i <= 100; ++i) {
        tv::Vector3 p = tv::Lerp(a, b, i / 100.0f);
        if (p.x > -10 && p.x < 6 && p.z > -0.3f && p.z < 0.3f) return true;
    }
    return false;
}

TEST(NavMeshTest, PathGoesRoundAWallAndNeverThroughIt) {
    auto mesh = NavMesh::Build(WalledFloor());
    ASSERT_TRUE(mesh.ok()) << mesh.error();
    std::vector<tv::Vector3> corners;
    ASSERT_TRUE((*mesh)->FindPath({-5, 0, -5}, {-5, 0, 5}, corners));
    ASSERT_GE(corners.size(), 3u);  // straight through would be two corners
    EXPECT_NEAR(corners.back().x, -5, 0.3f);
    EXPECT_NEAR(corners.back().z, 5, 0.3f);
    for (size_t i = 1; i < corners.size(); ++i) EXPECT_FALSE(CrossesWall(corners[i - 1], corners[i])) << i;
}

TEST(NavMeshTest, PointsOffTheMeshFindNoPathAndBadGeometryIsRefused) {
    auto mesh = NavMesh::Build(WalledFloor());
    ASSERT_TRUE(mesh.ok());
    std::vector<tv::Vector3> corners;
    EXPECT_FALSE((*mesh)->FindPath({-5, 0, -5}, {50, 0, 50}, corners));
    EXPECT_TRUE(corners.empty());

    EXPECT_FALSE(NavMesh::Build(NavGeometry{}).ok());
    NavGeometry broken;
    broken.vertices = {0, 0, 0, 1, 0, 0};
    broken.triangles = {0, 1, 7};
    EXPECT_FALSE(NavMesh::Build(broken).ok());
}

TEST(NavMeshTest, CacheBuildsOncePerSceneUntilItsGeometryChanges) {
    tv::nav::NavMeshCache::Clear();
    int before = tv::nav::NavMeshCache::builds();
    auto a = tv::nav::NavMeshCache::GetOrBuild("Yard", WalledFloor());
    auto b = tv::nav::NavMeshCache::GetOrBuild("Yard", WalledFloor());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ(tv::nav::NavMeshCache::builds(), before + 1);
    NavGeometry moved = WalledFloor();
    moved.AddBox({5, 0.5f, 5}, {1, 0.5f, 1}, tv::Quaternion::Identity());
    auto c = tv::nav::NavMeshCache::GetOrBuild("Yard", moved);
    ASSERT_TRUE(c.ok());
    EXPECT_NE(a->get(), c->get());
    EXPECT_EQ(tv::nav::NavMeshCache::builds(), before + 2);
}

// Doors open and shut: each shape is built once, and a shape seen before comes back without a build.
TEST(NavMeshTest, CacheKeepsSeveralShapesOfAScene) {
    tv::nav::NavMeshCache::Clear();
    int before = tv::nav::NavMeshCache::builds();
    NavGeometry shut = WalledFloor();
    shut.AddBox({8, 1.5f, 0}, {2, 1.5f, 0.3f}, tv::Quaternion::Identity());  // closes the gap
    auto open = tv::nav::NavMeshCache::GetOrBuild("Yard", WalledFloor());
    auto closed = tv::nav::NavMeshCache::GetOrBuild("Yard", shut);
    auto again = tv::nav::NavMeshCache::GetOrBuild("Yard", WalledFloor());
    ASSERT_TRUE(open.ok() && closed.ok() && again.ok());
    EXPECT_EQ(open->get(), again->get());
    EXPECT_EQ(tv::nav::NavMeshCache::builds(), before + 2);
    std::vector<tv::Vector3> corners;
    EXPECT_TRUE((*open)->FindPath({-5, 0, -5}, {-5, 0, 5}, corners));
    ASSERT_TRUE((*closed)->FindPath({-5, 0, -5}, {-5, 0, 5}, corners));
    EXPECT_GT(std::fabs(corners.back().z - 5), 2);  // no way across: it stops short
}

// A crate set down in one corner of a big yard rebuilds the tiles around it, not the whole yard; the
// way round it and the way across the rest stay as they were.
TEST(NavMeshTest, AChangeInOneCornerRebuildsOnlyTheTilesItTouches) {
    tv::nav::NavMeshCache::Clear();
    NavGeometry yard;
    yard.AddBox({0, -0.5f, 0}, {32, 0.5f, 32}, tv::Quaternion::Identity());
    yard.AddBox({30, 2, 30}, {1, 2, 1}, tv::Quaternion::Identity());  // a tower: the crate adds no height
    int before = tv::nav::NavMeshCache::tileBuilds();
    auto plain = tv::nav::NavMeshCache::GetOrBuild("Yard", yard);
    ASSERT_TRUE(plain.ok()) << plain.error();
    const int all = tv::nav::NavMeshCache::tileBuilds() - before;
    EXPECT_GE(all, 9);
    NavGeometry crated = yard;
    crated.AddBox({-28, 1, -28}, {1, 1, 1}, tv::Quaternion::Identity());
    before = tv::nav::NavMeshCache::tileBuilds();
    auto withCrate = tv::nav::NavMeshCache::GetOrBuild("Yard", crated);
    ASSERT_TRUE(withCrate.ok()) << withCrate.error();
    EXPECT_LE(tv::nav::NavMeshCache::tileBuilds() - before, 4);
    std::vector<tv::Vector3> corners;
    ASSERT_TRUE((*withCrate)->FindPath({-30, 0, -28}, {-26, 0, -28}, corners));
    EXPECT_GE(corners.size(), 3u);  // round the crate
    ASSERT_TRUE((*withCrate)->FindPath({-20, 0, 18}, {25, 0, -25}, corners));
    EXPECT_EQ(corners.size(), 2u);  // open ground, across tile edges: straight
    EXPECT_NEAR(corners.back().x, 25, 0.3f);
}

// Devices on their own threads share one build of a shape, each with a query of its own.
TEST(NavMeshTest, ThreadsShareOneBuildAndFindTheSamePaths) {
    tv::nav::NavMeshCache::Clear();
    int before = tv::nav::NavMeshCache::builds();
    const NavGeometry g = WalledFloor();
    std::vector<tv::Vector3> paths[4];
    // Held to the end: a thread's own mesh goes when the thread does, and a later one could take its address.
    tv::nav::NavMeshPtr meshes[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            auto mesh = tv::nav::NavMeshCache::GetOrBuild("Yard", g);
            if (!mesh) return;
            meshes[i] = *mesh;
            for (int k = 0; k < 200; ++k) (*mesh)->FindPath({-5, 0, -5}, {-5, 0, 5}, paths[i]);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(tv::nav::NavMeshCache::builds(), before + 1);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(meshes[i], nullptr);
        EXPECT_GE(paths[i].size(), 3u);
        EXPECT_EQ(paths[i].size(), paths[0].size());
        for (size_t k = 0; k < paths[i].size() && k < paths[0].size(); ++k)
            EXPECT_TRUE(paths[i][k] == paths[0][k]);
        for (int j = 0; j < i; ++j) EXPECT_NE(meshes[i], meshes[j]);
    }
}

}  // namespace
