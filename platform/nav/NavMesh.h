#pragma once
// A navigation mesh built with Recast from triangles, and path queries on it with Detour. One mesh
// is one tile covering the geometry's bounds; queries are not thread-safe, like the rest of a device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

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
    int polygonCount() const { return polygons_; }

    Vector3 searchExtent{2, 4, 2};

private:
    NavMesh();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygons_ = 0;
};

using NavMeshPtr = std::shared_ptr<const NavMesh>;

// Meshes by key (a scene's name) and geometry digest: a scene loaded again with the same static
// geometry reuses its mesh instead of building it anew.
class NavMeshCache {
public:
    static Result<NavMeshPtr> GetOrBuild(const std::string& key, const NavGeometry& geometry,
                                         const NavSettings& settings = {});
    static void Clear() { entries_.clear(); }
    static int builds() { return builds_; }

private:
    struct Entry {
        uint64_t hash = 0;
        NavMeshPtr mesh;
    };
    static inline thread_local std::vector<std::pair<std::string, Entry>> entries_;
    static inline thread_local int builds_ = 0;
};

// The solid colliders of the current device's world that do not move: no trigger, no rigid body,
// no character controller, on a layer of `layerMask`. Boxes keep their orientation; other shapes
// stand in as their bounds.
NavGeometry CollectStaticColliders(int layerMask = -1);

}  // namespace tv::nav
