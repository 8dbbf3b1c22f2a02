#pragma once
// A navigation mesh built with Recast from triangles, and path queries on it with Detour. The mesh is
// cut into square tiles, each built from the triangles that reach it, so a door that moves rebuilds
// only the tiles around it. A built mesh never changes, so devices on several threads share it;
// each NavMesh keeps its own query, which is not thread-safe.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace tv {
class Collider;
}

namespace tv::nav {

// Triangles in world space, wound either way (Recast marks walkable faces by slope only).
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    // An oriented box: its centre, half sizes and rotation.
    void AddBox(Vector3 center, Vector3 halfExtents, const Quaternion& rotation);
    bool empty() const { return triangles.empty(); }
    // A digest of the triangles, so a cache can tell two builds of the same scene apart.
    uint64_t Hash() const;
};

// The walking agent and the voxel grid. Defaults suit a soldier of 1.8 m with a 0.4 m radius.
struct NavSettings {
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;
    float agentMaxClimb = 0.45f;
    float agentMaxSlope = 45;  // degrees
};

class NavMesh {
public:
    ~NavMesh();
    static Result<std::shared_ptr<NavMesh>> Build(const NavGeometry& geometry,
                                                  const NavSettings& settings = {});

    // The corners of the straight path from `from` to `to`, both ends included. The end may fall
    // short of `to` when it is not reachable: the path then ends at the nearest reachable point.
    // False when either end is off the mesh (farther than `searchExtent` from it).
    bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;
    // The nearest point on the mesh within `searchExtent`; false when there is none.
    bool NearestPoint(Vector3 p, Vector3& out) const;
    int polygonCount() const;

    Vector3 searchExtent{2, 4, 2};

    struct Shared;  // the built Detour mesh, immutable once made

private:
    NavMesh();
    friend class NavMeshCache;
    // A query of its own over a built mesh.
    static Result<std::shared_ptr<NavMesh>> Over(std::shared_ptr<const Shared> shared);
    std::shared_ptr<const Shared> shared_;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

using NavMeshPtr = std::shared_ptr<const NavMesh>;

// Meshes by key (a scene's name) and geometry digest. Built meshes and tiles are kept for the whole
// process, so the devices of one match build each shape of a map once between them (the first to ask builds,
// the others wait for it); each thread keeps its last few shapes per key (doors open and shut) with
// queries of its own.
class NavMeshCache {
public:
    static Result<NavMeshPtr> GetOrBuild(const std::string& key, const NavGeometry& geometry,
                                         const NavSettings& settings = {});
    // Forgets this thread's meshes and the process's built and baked meshes and tiles.
    static void Clear();

    // Baked tiles: the first time a key is asked for, `<folder>/<key>.navtiles` is loaded into the
    // tile store when there is one. Empty (the start): nothing is loaded.
    static void SetBakedFolder(const std::filesystem::path& folder);
    // The file's tiles into the store, all or none (a damaged file is logged and left out); the
    // count of tiles new to the store.
    static Result<int> LoadTiles(const std::filesystem::path& file);
    // Every tile in the store; their count.
    static Result<int> SaveTiles(const std::filesystem::path& file);
    // Tiles of this geometry's mesh that the store lacks and a build would make.
    static Result<int> MissingTiles(const NavGeometry& geometry, const NavSettings& settings = {});
    // Meshes and tiles built by the process since it started.
    static int builds();
    static int tileBuilds();

    static constexpr size_t kShapesPerKey = 8;

private:
    static void LoadBaked(const std::string& key);
    struct Entry {
        std::string key;
        uint64_t hash = 0;
        NavMeshPtr mesh;
    };
    // Most recently used last.
    static inline thread_local std::vector<Entry> entries_;
};

// The solid colliders of the current device's world that do not move: no trigger, no rigid body,
// no character controller, on a layer of `layerMask`. Boxes keep their orientation; other shapes
// stand in as their bounds. `keep`, when given, has the last word on each of them.
NavGeometry CollectStaticColliders(int layerMask = -1, const std::function<bool(const Collider&)>& keep = {});

}  // namespace tv::nav
