// The browser build's navigation: the level's triangles go to the WebAssembly port of Recast and
// Detour that the page loads beside the game (library_nav.js holds the JavaScript side), which
// builds the mesh with its solo generator and runs the crowds. Meshes and crowds live there and are
// named here by handles. Settings are checked, the grid sized and triangles turned face up here, so
// that both builds judge walkability the same way (from the slope alone, whatever the winding).
// The generator always partitions by watershed.
#include "engine/core/Log.h"
#include "engine/nav/detail/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" {
// library_nav.js. Vectors are three floats; handles are positive, 0 means failure.
int vorn_nav_build(const float* positions, int vertexCount, const int32_t* indices, int indexCount,
                   const float* config, char* error, int errorSize);
int vorn_nav_polygons(int mesh);
void vorn_nav_free(int mesh);
int vorn_nav_nearest(int mesh, const float* p, const float* extents, float* out);
int vorn_nav_random_point(int mesh, const float* center, float radius, const float* extents, uint32_t seed,
                          float* out);
int vorn_nav_find_path(int mesh, const float* from, const float* to, const float* extents, float* out,
                       int maxPoints);
int vorn_nav_crowd_create(int mesh, int capacity, float maxRadius);
void vorn_nav_crowd_free(int crowd);
int vorn_nav_crowd_add(int crowd, const float* p, const float* params);
void vorn_nav_crowd_remove(int crowd, int index);
void vorn_nav_crowd_params(int crowd, int index, const float* params);
int vorn_nav_crowd_target(int crowd, int index, const float* p, const float* extents, float* out);
void vorn_nav_crowd_velocity(int crowd, int index, const float* v, int atOnce);
void vorn_nav_crowd_reset(int crowd, int index);
void vorn_nav_crowd_update(int crowd, float dt);
/// out: active, position (3), velocity (3), target state (0 other, 1 valid, 2 failed).
void vorn_nav_crowd_state(int crowd, int index, float* out);
float vorn_nav_crowd_remaining(int crowd, int index);
}

namespace Engine::detail {

namespace {

constexpr int MAX_PATH_POINTS = 256;
// Grids beyond this many cells would take seconds and hundreds of megabytes.
constexpr long long MAX_CELLS = 4096LL * 4096LL;

// The order library_nav.js reads them in.
struct PackedParams {
    float values[8];
    explicit PackedParams(const NavAgentParams& p)
        : values{p.radius,
                 p.height,
                 p.maxAcceleration,
                 p.maxSpeed,
                 p.collisionQueryRange,
                 p.pathOptimizationRange,
                 p.separationWeight,
                 p.avoidance ? 1.0f : 0.0f} {}
};

class WebCrowd final : public NavCrowd {
public:
    explicit WebCrowd(int handle) : handle_(handle) {}
    ~WebCrowd() override { vorn_nav_crowd_free(handle_); }
    WebCrowd(const WebCrowd&) = delete;
    WebCrowd& operator=(const WebCrowd&) = delete;

    int AddAgent(Vec3 position, const NavAgentParams& params) override {
        return vorn_nav_crowd_add(handle_, &position.x, PackedParams(params).values);
    }
    void RemoveAgent(int index) override { vorn_nav_crowd_remove(handle_, index); }
    void UpdateParameters(int index, const NavAgentParams& params) override {
        vorn_nav_crowd_params(handle_, index, PackedParams(params).values);
    }
    bool RequestTarget(int index, Vec3 p, Vec3 extents, Vec3& snapped) override {
        return vorn_nav_crowd_target(handle_, index, &p.x, &extents.x, &snapped.x) != 0;
    }
    void RequestVelocity(int index, Vec3 v) override { vorn_nav_crowd_velocity(handle_, index, &v.x, 0); }
    void ResetTarget(int index) override { vorn_nav_crowd_reset(handle_, index); }
    void SetVelocity(int index, Vec3 v) override { vorn_nav_crowd_velocity(handle_, index, &v.x, 1); }
    void Update(float dt) override { vorn_nav_crowd_update(handle_, dt); }
    NavAgentState State(int index) const override {
        float out[8] = {};
        vorn_nav_crowd_state(handle_, index, out);
        NavAgentState s;
        s.active = out[0] != 0;
        s.position = {out[1], out[2], out[3]};
        s.velocity = {out[4], out[5], out[6]};
        s.target = out[7] == 1   ? NavTargetState::Valid
                   : out[7] == 2 ? NavTargetState::Failed
                                 : NavTargetState::Other;
        return s;
    }
    float RemainingPath(int index) const override { return vorn_nav_crowd_remaining(handle_, index); }

private:
    int handle_;
};

class WebMesh final : public NavMeshData {
public:
    explicit WebMesh(int handle) : handle_(handle) {}
    ~WebMesh() override { vorn_nav_free(handle_); }
    WebMesh(const WebMesh&) = delete;
    WebMesh& operator=(const WebMesh&) = delete;

    bool Nearest(Vec3 p, Vec3 extents, Vec3& out) const override {
        return vorn_nav_nearest(handle_, &p.x, &extents.x, &out.x) != 0;
    }
    bool RandomPointAround(Vec3 center, float radius, Vec3 extents, std::mt19937& rng,
                           Vec3& out) const override {
        // The port draws from its own generator; seeding it from ours keeps runs repeatable.
        return vorn_nav_random_point(handle_, &center.x, radius, &extents.x, static_cast<uint32_t>(rng()),
                                     &out.x) != 0;
    }
    std::vector<Vec3> FindPath(Vec3 from, Vec3 to, Vec3 extents) const override {
        std::vector<Vec3> corners(MAX_PATH_POINTS);
        const int n = vorn_nav_find_path(handle_, &from.x, &to.x, &extents.x, &corners[0].x, MAX_PATH_POINTS);
        corners.resize(static_cast<size_t>(std::clamp(n, 0, MAX_PATH_POINTS)));
        return corners;
    }
    std::unique_ptr<NavCrowd> CreateCrowd(int capacity, float maxRadius) const override {
        const int crowd = vorn_nav_crowd_create(handle_, capacity, maxRadius);
        if (crowd <= 0) return nullptr;
        return std::make_unique<WebCrowd>(crowd);
    }

private:
    int handle_;
};

} // namespace

NavBuildResult BuildNavMesh(const NavBuildSettings& s, const std::vector<Vec3>& positions,
                            const std::vector<int32_t>& indices) {
    NavBuildResult result;
    if (std::string bad = CheckBuildInput(s, positions, indices); !bad.empty()) {
        result.error = bad;
        return result;
    }
    // The port's generator marks walkable triangles by their winding: every triangle is turned to
    // face up first.
    std::vector<int32_t> upward(indices.begin(),
                                indices.end() - static_cast<std::ptrdiff_t>(indices.size() % 3));
    for (size_t t = 0; t + 2 < upward.size(); t += 3) {
        const Vec3& a = positions[static_cast<size_t>(upward[t])];
        const Vec3& b = positions[static_cast<size_t>(upward[t + 1])];
        const Vec3& c = positions[static_cast<size_t>(upward[t + 2])];
        if (Vec3::Cross(b - a, c - a).y < 0) std::swap(upward[t + 1], upward[t + 2]);
    }
    // The grid as the desktop sets it up: cells, a room of one agent height above the highest
    // surface, and the same limit on its size.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    hi.y += s.agentHeight;
    const double width = std::floor((hi.x - lo.x) / s.cellSize + 0.5),
                 depth = std::floor((hi.z - lo.z) / s.cellSize + 0.5);
    if (width * depth > static_cast<double>(MAX_CELLS)) {
        result.error = Str("the geometry spans ", width, " x ", depth, " cells of ", s.cellSize,
                           "; use a larger cellSize");
        return result;
    }
    // In the order library_nav.js reads them: cell size and height, slope, agent height, climb and
    // radius in cells, smallest region in cells, bounds.
    const float config[] = {s.cellSize,
                            s.cellHeight,
                            s.maxSlope,
                            std::ceil(s.agentHeight / s.cellHeight),
                            std::floor(s.agentMaxClimb / s.cellHeight),
                            std::ceil(s.agentRadius / s.cellSize),
                            std::floor(s.minRegionArea / (s.cellSize * s.cellSize)),
                            lo.x,
                            lo.y,
                            lo.z,
                            hi.x,
                            hi.y,
                            hi.z};
    char error[256] = {};
    const int handle =
        vorn_nav_build(&positions[0].x, static_cast<int>(positions.size()), upward.data(),
                       static_cast<int>(upward.size()), config, error, static_cast<int>(sizeof error));
    if (handle <= 0) {
        result.error = error[0] ? error : "the navigation library gave no reason";
        return result;
    }
    result.polygons = vorn_nav_polygons(handle);
    result.mesh = std::make_unique<WebMesh>(handle);
    return result;
}

} // namespace Engine::detail
