#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>

namespace tv::nav {

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;

// Owns the intermediate Recast data of one build.
struct BuildScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Queries of the threads that share a tile only read it.
constexpr int kQueryNodes = 2048;
// Built tiles the process keeps: a few maps times their door states.
constexpr size_t kTilesKept = 64;

}  // namespace

struct NavMesh::Tile {
    dtNavMesh* mesh = nullptr;
    int polygons = 0;
    ~Tile() { dtFreeNavMesh(mesh); }
};

namespace {

Result<std::shared_ptr<const NavMesh::Tile>> BuildTile(const NavGeometry& g, const NavSettings& s) {
    if (g.empty()) return Fail("navigation mesh: no geometry");
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(g.triangles.size() / 3);
    for (int i : g.triangles)
        if (i < 0 || i >= nverts) return Fail("navigation mesh: triangle index out of range");

    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<int64_t>(cfg.width) * cfg.height > 4096 * 4096)
        return Fail("navigation mesh: the geometry's bounds give an unusable grid");

    BuildScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("navigation mesh: out of memory for the height field");
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, g.triangles.data(), areas.data(), ntris,
                              *b.solid, cfg.walkableClimb))
        return Fail("navigation mesh: rasterising failed");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return Fail("navigation mesh: compacting failed");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf))
        return Fail("navigation mesh: erosion failed");
    if (!rcBuildDistanceField(&ctx, *b.chf) ||
        !rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("navigation mesh: regions failed");
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return Fail("navigation mesh: contours failed");
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh))
        return Fail("navigation mesh: polygons failed");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh))
        return Fail("navigation mesh: detail mesh failed");
    if (b.pmesh->npolys == 0) return Fail("navigation mesh: nothing walkable");
    if (b.pmesh->nverts >= 0xffff) return Fail("navigation mesh: too many vertices for one tile");
    for (int i = 0; i < b.pmesh->npolys; ++i)
        if (b.pmesh->areas[i] == RC_WALKABLE_AREA) b.pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("navigation mesh: tile data failed");

    auto tile = std::make_shared<NavMesh::Tile>();
    tile->mesh = dtAllocNavMesh();
    if (!tile->mesh || dtStatusFailed(tile->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("navigation mesh: tile rejected");
    }
    tile->polygons = b.pmesh->npolys;
    return std::shared_ptr<const NavMesh::Tile>(std::move(tile));
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
}

int NavMesh::polygonCount() const {
    return tile_->polygons;
}

Result<std::shared_ptr<NavMesh>> NavMesh::Over(std::shared_ptr<const Tile> tile) {
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->tile_ = std::move(tile);
    nav->query_ = dtAllocNavMeshQuery();
    if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->tile_->mesh, kQueryNodes)))
        return Fail("navigation mesh: query failed");
    return nav;
}

Result<std::shared_ptr<NavMesh>> NavMesh::Build(const NavGeometry& g, const NavSettings& s) {
    auto tile = BuildTile(g, s);
    if (!tile) return Fail(tile.error());
    return Over(std::move(tile.value()));
}


bool NavMesh::NearestPoint(Vector3 p, Vector3& out) const {
    const float ext[3] = {searchExtent.x, searchExtent.y, searchExtent.z};
    dtPolyRef ref = 0;
    float nearest[3];
    const float at[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query_->findNearestPoly(at, ext, filter_.get(), &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

bool NavMesh::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    corners.clear();
    const float ext[3] = {searchExtent.x, searchExtent.y, searchExtent.z};
    const float a[3] = {from.x, from.y, from.z}, z[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(a, ext, filter_.get(), &startRef, start)) || !startRef)
        return false;
    if (dtStatusFailed(query_->findNearestPoly(z, ext, filter_.get(), &endRef, end)) || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(
            query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    // A partial path ends in the last polygon reached: aim at its point nearest the goal.
    float goal[3] = {end[0], end[1], end[2]};
    if (polys[npolys - 1] != endRef) query_->closestPointOnPoly(polys[npolys - 1], end, goal, nullptr);
    float pts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    if (dtStatusFailed(
            query_->findStraightPath(start, goal, polys, npolys, pts, flags, refs, &n, kMaxCorners)) ||
        n == 0)
        return false;
    corners.reserve(n);
    for (int i = 0; i < n; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

namespace {

// Built tiles by digest, for every thread of the process. A tile being built is a future the
// others wait on, so no two threads build the same one.
struct Built {
    std::shared_ptr<const NavMesh::Tile> tile;
    std::string error;
};
struct TileStore {
    std::mutex mutex;
    std::map<uint64_t, std::shared_future<Built>> tiles;
    std::deque<uint64_t> order;  // oldest first
    std::atomic<int> builds{0};
};

TileStore& Tiles() {
    static TileStore store;  // process-wide on purpose: the devices of a match share their tiles
    return store;
}

uint64_t Digest(const NavGeometry& g, const NavSettings& s) {
    uint64_t h = g.Hash();
    float f[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    unsigned char bytes[sizeof f];
    std::memcpy(bytes, f, sizeof f);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

Built SharedTile(uint64_t digest, const NavGeometry& geometry, const NavSettings& settings) {
    TileStore& store = Tiles();
    std::promise<Built> promise;
    std::shared_future<Built> future;
    bool mine = false;
    {
        std::lock_guard lock(store.mutex);
        if (auto it = store.tiles.find(digest); it != store.tiles.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            store.tiles.emplace(digest, future);
            store.order.push_back(digest);
            mine = true;
            // Threads that still hold an evicted tile keep it alive.
            while (store.order.size() > kTilesKept) {
                store.tiles.erase(store.order.front());
                store.order.pop_front();
            }
        }
    }
    if (mine) {
        Built b;
        if (auto tile = BuildTile(geometry, settings)) {
            b.tile = std::move(tile.value());
            ++store.builds;
        } else {
            b.error = tile.error();
        }
        promise.set_value(std::move(b));
    }
    return future.get();
}

}  // namespace

Result<NavMeshPtr> NavMeshCache::GetOrBuild(const std::string& key, const NavGeometry& geometry,
                                            const NavSettings& settings) {
    const uint64_t digest = Digest(geometry, settings);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.hash == digest && e.key == key; });
    if (it != entries_.end()) {
        std::rotate(it, it + 1, entries_.end());
        return entries_.back().mesh;
    }
    Built built = SharedTile(digest, geometry, settings);
    if (!built.tile) return Fail(built.error);
    auto mesh = NavMesh::Over(built.tile);
    if (!mesh) return Fail(mesh.error());
    size_t shapes = std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (shapes >= kShapesPerKey)
        entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; }));
    entries_.push_back({key, digest, mesh.value()});
    return entries_.back().mesh;
}

void NavMeshCache::Clear() {
    entries_.clear();
    TileStore& store = Tiles();
    std::lock_guard lock(store.mutex);
    store.tiles.clear();
    store.order.clear();
}

int NavMeshCache::builds() {
    return Tiles().builds;
}

}  // namespace tv::nav
