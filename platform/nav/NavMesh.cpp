/*
 * Builds walkable meshes from triangles with Recast, one tile at a time, and answers nearest-point
 * and path queries on them through Detour. NavMeshCache::GetOrBuild looks in its own entries, then
 * loads the scene's baked tiles, then asks the process-wide mesh store, which builds a missing
 * mesh from tiles kept in a second store. Both stores are keyed by digests of the input, so a
 * small change in the geometry rebuilds only the tiles it reaches. The finished Detour mesh is
 * shared read-only between threads, while each NavMesh has a query object of its own.
 */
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
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/nav/Digest.h"
#include "platform/nav/NavTileFile.h"

namespace tv::nav {

namespace {

// Sizes of the stack arrays in FindPath. A longer route is not an error: Detour fills the array
// from the start and the path ends early.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 64;
// Queries of the threads that share a mesh only read it.
constexpr int kQueryNodes = 4096;
// Built meshes the process keeps: a few maps times their door states.
constexpr size_t kMeshesKept = 64;
// Built tiles the process keeps, by the digest of what lies on them.
constexpr size_t kTilesKept = 4096;
// Cells along a tile's side; larger on a big map, so that tile and polygon numbers fit a reference.
constexpr int kTileCells = 64;
constexpr int kMaxTiles = 256;

// Owns the intermediate Recast data of one tile.
struct BuildScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Runs on each return of BuildTileData, early ones included. Stages not reached are still
    // null, which the Recast free functions accept.
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// The Detour data of one tile; empty when nothing on it is walkable. Never changed once made:
// each mesh takes a copy, since Detour writes its links into the data it is given.
using TileData = std::shared_ptr<const std::vector<unsigned char>>;

// `mutex` guards everything here but the atomic counter and `loading`. Where both locks are
// needed, `loading` is taken first; the other order could deadlock with LoadBaked.
struct TileStore {
    std::mutex mutex;
    std::map<uint64_t, TileData> tiles;
    std::deque<uint64_t> order;  // built ones, oldest first; baked ones stay for good
    // Atomic because it is raised and read without the mutex.
    std::atomic<int> builds{0};
    std::filesystem::path bakedFolder;
    std::set<std::string> bakedKeys;  // scenes whose baked file was looked for
    // Held while a scene's baked file loads, so that no thread builds the tiles about to arrive.
    std::mutex loading;
};

TileStore& Tiles() {
    static TileStore store;  // process-wide on purpose: door changes rebuild only the tiles they touch
    return store;
}

// The whole map's voxel grid, cut into tiles of `tileCells` cells with a border of `border` cells
// around each, so that walls near a tile's edge erode its ground as they would without tiles.
struct Grid {
    rcConfig cfg{};
    int tileCells = kTileCells;
    int border = 0;
    int tilesX = 0, tilesZ = 0;
    float tileSize() const { return tileCells * cfg.cs; }
};

// Converts the settings from world units to cells and decides how the map is cut. On return
// cfg.bmin and cfg.bmax still span the whole map, but cfg.width and cfg.height describe a single
// tile with its border.
Result<Grid> MakeGrid(const NavGeometry& g, const NavSettings& s) {
    Grid grid;
    rcConfig& cfg = grid.cfg;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets the agent through
    // where it would not fit. With cells of 0.25, a height of 1.9 becomes 8 cells, a climb of 0.4
    // becomes 1 and a radius of 0.4 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells: Recast drops isolated regions under 64 cells and tries to merge those under
    // 400 into a neighbour.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is also Detour's limit; dtCreateNavMeshData refuses polygons with more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.vertices.data(), static_cast<int>(g.vertices.size() / 3), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Written as !(cs > 0) so that NaN fails too. The product is taken in 64 bits, because 100,000
    // by 100,000 cells would overflow an int.
    if (!(cfg.cs > 0) || cfg.width <= 0 || cfg.height <= 0 ||
        static_cast<int64_t>(cfg.width) * cfg.height > 4096 * 4096)
        return Fail("navigation mesh: the geometry's bounds give an unusable grid");
    // Doubles the tile side until the count fits. A map of 2000 by 2000 cells gives 32 by 32 tiles
    // at 64 cells, which is too many; at 128 cells it gives 16 by 16, exactly 256.
    for (;;) {
        grid.tilesX = (cfg.width + grid.tileCells - 1) / grid.tileCells;
        grid.tilesZ = (cfg.height + grid.tileCells - 1) / grid.tileCells;
        if (grid.tilesX * grid.tilesZ <= kMaxTiles) break;
        grid.tileCells *= 2;
    }
    // The border must exceed the agent's radius, or erosion at the tile's edge would miss walls
    // just beyond it. A radius of 2 cells gives a border of 5, so a tile of 64 cells is voxelised
    // as 74.
    grid.border = cfg.walkableRadius + 3;
    cfg.tileSize = grid.tileCells;
    cfg.borderSize = grid.border;
    cfg.width = cfg.height = grid.tileCells + 2 * grid.border;
    return grid;
}

// Builds one tile from the triangles that reach it. Empty data: nothing walkable there.
Result<std::vector<unsigned char>> BuildTileData(const NavGeometry& g, const std::vector<int>& tris,
                                                 const Grid& grid, int tx, int tz, const NavSettings& s) {
    rcConfig cfg = grid.cfg;
    const float pad = grid.border * cfg.cs;
    // Only x and z are narrowed; the height range stays the whole map's, so that voxel heights
    // agree between neighbours. With tiles 16 units wide and a pad of 1.25, tile 1 reaches from
    // 14.75 to 33.25 past the map's origin.
    cfg.bmin[0] = grid.cfg.bmin[0] + tx * grid.tileSize() - pad;
    cfg.bmin[2] = grid.cfg.bmin[2] + tz * grid.tileSize() - pad;
    cfg.bmax[0] = grid.cfg.bmin[0] + (tx + 1) * grid.tileSize() + pad;
    cfg.bmax[2] = grid.cfg.bmin[2] + (tz + 1) * grid.tileSize() + pad;
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> out;
    if (ntris == 0) return out;

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    BuildScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid ||
        !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("navigation mesh: out of memory for the height field");
    // Zero is Recast's unwalkable area. Triangles too steep keep it, yet they are still rasterised
    // and so block the way.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, tris.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb))
        return Fail("navigation mesh: rasterising failed");
    // These filters change the walkable marks of the solid height field, so they must come before
    // compacting copies the marks. The first lets the agent step onto low obstacles, the second
    // removes ground at drops, the third ground without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return Fail("navigation mesh: compacting failed");
    // Pulls the ground back from walls by the agent's radius, so a path can treat the agent as a
    // point. It has to precede the distance field and the regions, which are computed from what
    // remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf))
        return Fail("navigation mesh: erosion failed");
    if (!rcBuildDistanceField(&ctx, *b.chf) ||
        !rcBuildRegions(&ctx, *b.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("navigation mesh: regions failed");
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
        return Fail("navigation mesh: contours failed");
    // Not a failure: the empty result is stored like any other tile, so the same barren spot is
    // not built again.
    if (b.cset->nconts == 0) return out;
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh))
        return Fail("navigation mesh: polygons failed");
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh))
        return Fail("navigation mesh: detail mesh failed");
    if (b.pmesh->npolys == 0) return out;
    // Recast keeps vertex indices in 16 bits and reserves 0xffff for "none".
    if (b.pmesh->nverts >= 0xffff) return Fail("navigation mesh: too many vertices for one tile");
    // A polygon without flags passes no Detour filter, so queries would never find it.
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
    // World units again, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour's second tile axis is the world's z.
    p.tileY = tz;
    p.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg, because Recast has already taken the
    // border off them.
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return Fail("navigation mesh: tile data failed");
    // The buffer belongs to Detour's allocator, so it is copied out and released with dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return out;
}

// A tile from the store when the same triangles were built there before, else built and stored.
Result<TileData> GetOrBuildTile(const NavGeometry& g, const std::vector<int>& tris, const Grid& grid, int tx,
                                int tz, const NavSettings& s, uint64_t digest) {
    TileStore& store = Tiles();
    {
        // Held for the lookup only. Building runs unlocked, so threads can work on different tiles
        // at the same time.
        std::lock_guard lock(store.mutex);
        if (auto it = store.tiles.find(digest); it != store.tiles.end()) return it->second;
    }
    auto built = BuildTileData(g, tris, grid, tx, tz, s);
    if (!built) return Fail(built.error());
    auto data = std::make_shared<const std::vector<unsigned char>>(std::move(built.value()));
    ++store.builds;
    std::lock_guard lock(store.mutex);
    // Two threads may have built the same tile at once: the same bytes, either will do.
    if (store.tiles.emplace(digest, data).second) {
        store.order.push_back(digest);
        while (store.order.size() > kTilesKept) {
            store.tiles.erase(store.order.front());
            store.order.pop_front();
        }
    }
    return data;
}

}  // namespace

struct NavMesh::Shared {
    dtNavMesh* mesh = nullptr;
    int polygons = 0;
    // Also frees the tile data, which the mesh owns through DT_TILE_FREE_DATA.
    ~Shared() { dtFreeNavMesh(mesh); }
};

namespace {

// The grid of a geometry's mesh, the triangles that reach each tile and each tile's digest.
struct TileLayout {
    Grid grid;
    // Vertex indices, three per triangle, for tile z * tilesX + x; `digests` uses the same
    // numbering.
    std::vector<std::vector<int>> perTile;  // row by row
    std::vector<uint64_t> digests;
};

// Does all the work that needs no voxels, which lets MissingTiles learn the digests without
// building anything.
Result<TileLayout> LayTiles(const NavGeometry& g, const NavSettings& s) {
    if (g.empty()) return Fail("navigation mesh: no geometry");
    const int nverts = static_cast<int>(g.vertices.size() / 3);
    // Checked up front, as the code below and Recast index the vertices without further tests.
    for (int i : g.triangles)
        if (i < 0 || i >= nverts) return Fail("navigation mesh: triangle index out of range");
    auto made = MakeGrid(g, s);
    if (!made) return Fail(made.error());
    TileLayout layout{made.value(), {}, {}};
    const Grid& grid = layout.grid;

    // Each triangle's reach over the tiles, borders included.
    const int ntris = static_cast<int>(g.triangles.size() / 3);
    const float pad = grid.border * grid.cfg.cs, size = grid.tileSize();
    auto& perTile = layout.perTile;
    perTile.resize(static_cast<size_t>(grid.tilesX * grid.tilesZ));
    for (int t = 0; t < ntris; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        // A triangle goes to each tile whose bordered square meets its bounding box. With tiles of
        // 16, a pad of 1.25 and origin 0, one from x 15 to 15.5 gives floor(13.75 / 16) = 0 and
        // floor(16.75 / 16) = 1, so both tiles get it. The clamps that follow drop tiles outside
        // the map.
        auto first = [&](float v, float origin) { return static_cast<int>(std::floor((v - pad - origin) / size)); };
        const int x0 = std::max(0, first(lo[0], grid.cfg.bmin[0])), z0 = std::max(0, first(lo[1], grid.cfg.bmin[2]));
        const int x1 = std::min(grid.tilesX - 1, static_cast<int>(std::floor((hi[0] + pad - grid.cfg.bmin[0]) / size)));
        const int z1 = std::min(grid.tilesZ - 1, static_cast<int>(std::floor((hi[1] + pad - grid.cfg.bmin[2]) / size)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                auto& list = perTile[static_cast<size_t>(z * grid.tilesX + x)];
                list.insert(list.end(), &g.triangles[t * 3], &g.triangles[t * 3] + 3);
            }
    }
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x) {
            // What the tile is made of: its place on the grid, the grid's height range and its triangles.
            uint64_t digest = kDigestSeed;
            const int at[2] = {x, z};
            MixDigest(digest, at, sizeof at);
            MixDigest(digest, grid.cfg.bmin, sizeof grid.cfg.bmin);
            MixDigest(digest, grid.cfg.bmax, sizeof grid.cfg.bmax);
            MixDigest(digest, &grid.tileCells, sizeof grid.tileCells);
            const float set[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
            MixDigest(digest, set, sizeof set);
            // Mixes coordinates rather than indices, since a box added or removed elsewhere
            // renumbers the vertices. A door far away thus leaves this digest alone, as long as
            // the map's bounds stay the same.
            for (int i : perTile[static_cast<size_t>(z * grid.tilesX + x)])
                MixDigest(digest, &g.vertices[static_cast<size_t>(i) * 3], 3 * sizeof(float));
            layout.digests.push_back(digest);
        }
    return layout;
}

Result<std::shared_ptr<const NavMesh::Shared>> BuildMesh(const NavGeometry& g, const NavSettings& s) {
    auto laid = LayTiles(g, s);
    if (!laid) return Fail(laid.error());
    const TileLayout& layout = laid.value();
    const Grid& grid = layout.grid;
    const float size = grid.tileSize();

    dtNavMeshParams params{};
    rcVcopy(params.orig, grid.cfg.bmin);
    params.tileWidth = params.tileHeight = size;
    params.maxTiles = grid.tilesX * grid.tilesZ;
    // Detour packs tile, polygon and salt into one reference. In 32 bits, 256 tiles take 8 and
    // 16384 polygons take 14, leaving the 10 bits of salt that init demands at least. Raising
    // either limit would make init fail.
    params.maxPolys = 1 << 14;
    auto shared = std::make_shared<NavMesh::Shared>();
    shared->mesh = dtAllocNavMesh();
    if (!shared->mesh || dtStatusFailed(shared->mesh->init(&params))) return Fail("navigation mesh: init failed");
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x) {
            const size_t at = static_cast<size_t>(z * grid.tilesX + x);
            auto data = GetOrBuildTile(g, layout.perTile[at], grid, x, z, s, layout.digests[at]);
            if (!data) return Fail(data.error());
            const std::vector<unsigned char>& bytes = *data.value();
            if (bytes.empty()) continue;
            // Must come from dtAlloc, because the mesh releases it with dtFree once addTile has
            // accepted it.
            auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
            if (!copy) return Fail("navigation mesh: out of memory for a tile");
            std::memcpy(copy, bytes.data(), bytes.size());
            if (dtStatusFailed(shared->mesh->addTile(copy, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
                // A rejected tile was not taken over by the mesh, so it is still ours to free.
                dtFree(copy);
                return Fail("navigation mesh: tile rejected");
            }
        }
    const dtNavMesh& mesh = *shared->mesh;
    // Slots never filled have no header.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) shared->polygons += t->header->polyCount;
    if (shared->polygons == 0) return Fail("navigation mesh: nothing walkable");
    return std::shared_ptr<const NavMesh::Shared>(std::move(shared));
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

// The query points into the mesh. It is freed here in the body, before the members and with them
// shared_ are destroyed.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
}

int NavMesh::polygonCount() const {
    return shared_->polygons;
}

// Gives a shared mesh its own query object. A query writes to its node pool while searching, so
// threads may share the mesh but not one NavMesh.
Result<std::shared_ptr<NavMesh>> NavMesh::Over(std::shared_ptr<const Shared> shared) {
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->shared_ = std::move(shared);
    nav->query_ = dtAllocNavMeshQuery();
    if (!nav->query_ || dtStatusFailed(nav->query_->init(nav->shared_->mesh, kQueryNodes)))
        return Fail("navigation mesh: query failed");
    return nav;
}

Result<std::shared_ptr<NavMesh>> NavMesh::Build(const NavGeometry& g, const NavSettings& s) {
    auto built = BuildMesh(g, s);
    if (!built) return Fail(built.error());
    return Over(std::move(built.value()));
}

// Searches a box reaching searchExtent to each side of p. Detour reports success even when the box
// holds no polygon, hence the test of ref; `out` is then left untouched.
bool NavMesh::NearestPoint(Vector3 p, Vector3& out) const {
    const float ext[3] = {searchExtent.x, searchExtent.y, searchExtent.z};
    dtPolyRef ref = 0;
    float nearest[3];
    const float at[3] = {p.x, p.y, p.z};
    if (dtStatusFailed(query_->findNearestPoly(at, ext, filter_.get(), &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Both ends are first moved onto the mesh. True does not mean the goal was reached: an unreachable
// goal gives a path to the closest polygon found, so compare the last corner with `to` where it
// matters. On false, corners is empty.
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
    // Pulls the chain of polygons taut into corner points, start and end included. Beyond 64
    // corners Detour still reports success and the list stops short.
    if (dtStatusFailed(
            query_->findStraightPath(start, goal, polys, npolys, pts, flags, refs, &n, kMaxCorners)) ||
        n == 0)
        return false;
    corners.reserve(n);
    for (int i = 0; i < n; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
    return true;
}

namespace {

// Built meshes by digest, for every thread of the process. A mesh being built is a future the
// others wait on, so no two threads build the same one.
struct Built {
    std::shared_ptr<const NavMesh::Shared> mesh;
    std::string error;
};
struct MeshStore {
    std::mutex mutex;
    std::map<uint64_t, std::shared_future<Built>> meshes;
    std::deque<uint64_t> order;  // oldest first
    std::atomic<int> builds{0};
};

MeshStore& Meshes() {
    static MeshStore store;  // process-wide on purpose: the devices of a match share their meshes
    return store;
}

// Covers the whole geometry, indices included, and the same settings that go into each tile's
// digest.
uint64_t Digest(const NavGeometry& g, const NavSettings& s) {
    uint64_t h = g.Hash();
    const float f[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    MixDigest(h, f, sizeof f);
    return h;
}

// The first thread to ask for a digest builds the mesh; the others get its future and wait.
Built SharedMesh(uint64_t digest, const NavGeometry& geometry, const NavSettings& settings) {
    MeshStore& store = Meshes();
    std::promise<Built> promise;
    std::shared_future<Built> future;
    bool mine = false;
    {
        std::lock_guard lock(store.mutex);
        if (auto it = store.meshes.find(digest); it != store.meshes.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            // Registered before building starts and under the same lock as the lookup, otherwise
            // two threads could both find nothing and build.
            store.meshes.emplace(digest, future);
            store.order.push_back(digest);
            mine = true;
            // Threads that still hold an evicted mesh keep it alive.
            while (store.order.size() > kMeshesKept) {
                store.meshes.erase(store.order.front());
                store.order.pop_front();
            }
        }
    }
    if (mine) {
        Built b;
        // Runs without the lock, so requests for other meshes go on. A failure stays in the store
        // as well: the same input returns the same error until it is evicted or cleared.
        if (auto built = BuildMesh(geometry, settings)) {
            b.mesh = std::move(built.value());
            ++store.builds;
        } else {
            b.error = built.error();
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
        // Keeps entries_ in order of use, latest last: a hit on A in A, B, C leaves B, C, A.
        std::rotate(it, it + 1, entries_.end());
        return entries_.back().mesh;
    }
    // Has to come before SharedMesh, which would otherwise build the tiles that the baked file
    // holds.
    LoadBaked(key);
    Built built = SharedMesh(digest, geometry, settings);
    if (!built.mesh) return Fail(built.error);
    auto mesh = NavMesh::Over(built.mesh);
    if (!mesh) return Fail(mesh.error());
    // The limit counts per key, so one scene with many door states cannot push out another. The
    // first match is the one of this key used longest ago.
    size_t shapes = std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (shapes >= kShapesPerKey)
        entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; }));
    entries_.push_back({key, digest, mesh.value()});
    return entries_.back().mesh;
}

// The tile lock is released before the mesh lock is taken, so the two are never held together.
// Meshes in use live on through their pointers. Forgetting bakedKeys lets baked files load again;
// the build counters keep running.
void NavMeshCache::Clear() {
    entries_.clear();
    {
        TileStore& tiles = Tiles();
        std::lock_guard lock(tiles.mutex);
        tiles.tiles.clear();
        tiles.order.clear();
        tiles.bakedKeys.clear();
    }
    MeshStore& store = Meshes();
    std::lock_guard lock(store.mutex);
    store.meshes.clear();
    store.order.clear();
}

int NavMeshCache::builds() {
    return Meshes().builds;
}

int NavMeshCache::tileBuilds() {
    return Tiles().builds;
}

namespace {

constexpr uintmax_t kMaxBakedFileBytes = 256u << 20;

// Scene names only: a key never reaches outside the folder.
bool PlainName(const std::string& key) {
    return !key.empty() && key.size() <= 128 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

// Scenes already looked for in an earlier folder are not looked up again until Clear.
void NavMeshCache::SetBakedFolder(const std::filesystem::path& folder) {
    TileStore& store = Tiles();
    std::lock_guard lock(store.mutex);
    store.bakedFolder = folder;
}

void NavMeshCache::LoadBaked(const std::string& key) {
    TileStore& store = Tiles();
    // A second thread asking for the same scene waits here until the tiles are in, then finds the
    // key taken and returns.
    std::lock_guard loading(store.loading);
    std::filesystem::path file;
    {
        std::lock_guard lock(store.mutex);
        // With no folder set the key is not recorded, so a folder set later still gets its turn.
        // Otherwise it is recorded before the file is checked, and a missing file is looked for
        // only once.
        if (store.bakedFolder.empty() || !store.bakedKeys.insert(key).second) return;
        file = store.bakedFolder / (key + ".navtiles");
    }
    std::error_code ec;
    if (!PlainName(key) || !std::filesystem::is_regular_file(file, ec)) return;
    (void)LoadTiles(file);  // a rejected file is logged; its tiles are built as before
}

// All or nothing: the file is read and decoded in full before the store is touched. Callers must
// not hold the store's mutex, which is taken below. The result counts only tiles that were not
// there yet.
Result<int> NavMeshCache::LoadTiles(const std::filesystem::path& file) {
    auto rejected = [&](const std::string& why) -> Error {
        tv::LogWarning("navigation: baked tiles " + file.filename().string() + " not used, building instead: " + why);
        return Fail(why);
    };
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return rejected("cannot read the file");
    if (size > kMaxBakedFileBytes) return rejected("the file is too large");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return rejected("cannot read the file");
    auto decoded = DecodeTiles(bytes.data(), bytes.size());
    if (!decoded) return rejected(decoded.error());
    TileStore& store = Tiles();
    std::lock_guard lock(store.mutex);
    int added = 0;
    for (BakedTile& t : decoded.value())
        // Kept apart from the built ones' order: baked tiles neither count as built nor push them out.
        added += store.tiles.emplace(t.digest, std::make_shared<const std::vector<unsigned char>>(std::move(t.bytes)))
                     .second;
    return added;
}

// Writes out the whole store, built and baked tiles alike. They are copied under the lock so that
// the slow encoding and writing do not hold up other threads.
Result<int> NavMeshCache::SaveTiles(const std::filesystem::path& file) {
    std::vector<BakedTile> tiles;
    {
        TileStore& store = Tiles();
        std::lock_guard lock(store.mutex);
        for (const auto& [digest, data] : store.tiles) tiles.push_back({digest, *data});
    }
    const int count = static_cast<int>(tiles.size());
    const std::vector<unsigned char> bytes = EncodeTiles(std::move(tiles));
    // Written aside and moved into place, so a game starting meanwhile never reads half a file.
    std::filesystem::path part = file;
    part += ".part";
    {
        // The inner scope closes the stream before the rename, so its buffer is on file by then.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return Fail("cannot write " + part.string());
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) return Fail("cannot write " + file.string() + ": " + ec.message());
    return count;
}

// Tells how many tiles a build would have to make now. It does not load a baked file by itself,
// and tiles with nothing walkable count as present once stored.
Result<int> NavMeshCache::MissingTiles(const NavGeometry& geometry, const NavSettings& settings) {
    auto laid = LayTiles(geometry, settings);
    if (!laid) return Fail(laid.error());
    TileStore& store = Tiles();
    std::lock_guard lock(store.mutex);
    return static_cast<int>(std::count_if(laid->digests.begin(), laid->digests.end(),
                                          [&](uint64_t d) { return !store.tiles.count(d); }));
}

}  // namespace tv::nav
