// The Recast pipeline for one tile: rasterise, filter, partition, trace contours, build polygons
// with height detail, then pack them as Detour data.
#include "engine/nav/detail/NavMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/nav/detail/DetourBackend.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>

namespace Engine::detail {

namespace {

// Grids beyond this many cells would take seconds and hundreds of megabytes: a sign of a cell size
// far too small for the level.
constexpr long long MAX_CELLS = 4096LL * 4096LL;

// Gathers what Recast logs as errors for fail in BuildNavMesh; other categories are dropped. Two
// errors come out as "first; second", and an empty string means Recast gave no reason.
class BuildLog final : public rcContext {
public:
    BuildLog() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <typename T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Detour's default query filter accepts a polygon only if it has a flag in the filter's include
// mask, so one left at 0 is not walked on.
constexpr unsigned short WALKABLE_FLAG = 1;

} // namespace

NavBuildResult BuildNavMesh(const NavBuildSettings& s, const std::vector<Vec3>& positions,
                            const std::vector<int32_t>& indices) {
    NavBuildResult result;
    if (std::string bad = CheckBuildInput(s, positions, indices); !bad.empty()) {
        result.error = bad;
        return result;
    }
    const int nv = static_cast<int>(positions.size());
    // Whole triangles only, the same range CheckBuildInput has checked: 8 indices give 2
    // triangles.
    const int nt = static_cast<int>(indices.size() / 3);
    // Recast reads x, y, z in a row with no gaps, so Vec3 must stay three packed floats.
    const float* verts = &positions[0].x;

    // Walkable by slope alone, whichever way a triangle is wound: sources differ in winding.
    const float walkableY = std::cos(s.maxSlope * DEG2RAD);
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    for (int t = 0; t < nt; ++t) {
        const Vec3& a = positions[static_cast<size_t>(indices[static_cast<size_t>(3 * t)])];
        const Vec3& b = positions[static_cast<size_t>(indices[static_cast<size_t>(3 * t + 1)])];
        const Vec3& c = positions[static_cast<size_t>(indices[static_cast<size_t>(3 * t + 2)])];
        // The normal's y over its length is the cosine of the slope. At maxSlope 45 the limit is
        // about 0.707: a floor gives 1 and passes, a 60 degree ramp gives 0.5 and fails. The
        // length is tested first so that a degenerate triangle does not divide by zero.
        Vec3 n = Vec3::Cross(b - a, c - a);
        float len = n.Length();
        if (len > 1e-12f && std::fabs(n.y) / len >= walkableY)
            areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // These three are counts of cells. Height and radius round up and climb rounds down, so
    // rounding errs towards less walkable space. The defaults give 20, 4 and 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // A world area turned into cells: 2 square units at a cell size of 0.25 are 32 cells.
    // mergeRegionArea is a plain cell count, so its world area grows with the cell size.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight; // room above the highest surface
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, as the product of two ints could overflow. A square of 1024
    // units at 0.25 makes exactly 4096 x 4096 cells and still passes.
    if (static_cast<long long>(cfg.width) * cfg.height > MAX_CELLS) {
        result.error = Str("the geometry spans ", cfg.width, " x ", cfg.height, " cells of ", cfg.cs,
                           "; use a larger cellSize");
        return result;
    }

    BuildLog log;
    // Names the step and adds what Recast logged. It moves result out, so the value must be
    // returned at once.
    auto fail = [&](const char* step) {
        result.error = Str(step, " failed", log.errors.empty() ? "" : ": ", log.errors);
        return std::move(result);
    };

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&log, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("creating the height field");
    if (!rcRasterizeTriangles(&log, verts, nv, indices.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterising the triangles");
    // The order matters: this pass can make spans walkable, such as a kerb within climbing height,
    // while the next two only take walkability away. Run last, it could undo them.
    rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting the height field");
    solid.reset();
    // Keeps agents their radius away from walls and edges.
    if (!rcErodeWalkableArea(&log, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
    if (s.watershed) {
        // Smoother, rounder polygons, at about four times the cost of the sweep below.
        if (!rcBuildDistanceField(&log, *chf)) return fail("building the distance field");
        // Needs the distance field from the step above, which the monotone sweep does without. The
        // 0 is the border size: a single tile has no neighbours to overlap.
        if (!rcBuildRegions(&log, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail("building regions");
    } else if (!rcBuildRegionsMonotone(&log, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("building regions");
    }

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&log, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("tracing contours");
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&log, *contours, cfg.maxVertsPerPoly, *poly))
        return fail("building polygons");
    // Samples surface heights from chf, which is why that has to live until here.
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&log, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return fail("building the height detail");
    // The steps above can succeed with nothing walkable; caught here, the caller gets a reason
    // rather than a packing failure.
    if (poly->npolys == 0) {
        result.error =
            "no walkable area is left (the geometry is too steep, too small or too low for the agent)";
        return result;
    }

    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? WALKABLE_FLAG : 0;

    // Borrows the arrays of poly and detail, which must outlive the packing call that copies them.
    // Agent sizes go in as world units here, not as cells.
    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        result.error = "packing the navigation data failed (too many vertices for one tile?)";
        return result;
    }
    DetourMeshPtr mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA hands data to the mesh only when init succeeds. After a failure, or when
    // no mesh was allocated, it still belongs to this function and is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        result.error = "initialising the navigation mesh failed";
        return result;
    }
    result.mesh = MakeDetourMesh(std::move(mesh));
    if (!result.mesh) {
        result.error = "the mesh query could not be set up";
        return result;
    }
    result.polygons = poly->npolys;
    return result;
}

} // namespace Engine::detail
