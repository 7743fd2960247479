// Queries and crowds on a Detour mesh.
#include "engine/nav/detail/DetourBackend.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace Engine::detail {

void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

constexpr int QUERY_NODES = 2048;
constexpr int MAX_PATH_POLYS = 256;

struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// Detour asks for random numbers through a plain function; the caller's generator is lent to it
// for the length of one query.
thread_local std::mt19937* g_random = nullptr;
float RandomUnit() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(*g_random);
}

Vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

dtCrowdAgentParams ToDetour(const NavAgentParams& a) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.maxAcceleration;
    p.maxSpeed = a.maxSpeed;
    p.collisionQueryRange = a.collisionQueryRange;
    p.pathOptimizationRange = a.pathOptimizationRange;
    p.separationWeight = a.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

class DetourCrowdImpl final : public NavCrowd {
public:
    DetourCrowdImpl(std::unique_ptr<dtCrowd, CrowdDeleter> crowd, const dtNavMeshQuery& query)
        : crowd_(std::move(crowd)), query_(query) {}

    int AddAgent(Vec3 position, const NavAgentParams& params) override {
        dtCrowdAgentParams p = ToDetour(params);
        return crowd_->addAgent(&position.x, &p);
    }
    void RemoveAgent(int index) override { crowd_->removeAgent(index); }
    void UpdateParameters(int index, const NavAgentParams& params) override {
        dtCrowdAgentParams p = ToDetour(params);
        crowd_->updateAgentParameters(index, &p);
    }
    bool RequestTarget(int index, Vec3 p, Vec3 extents, Vec3& snapped) override {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query_.findNearestPoly(&p.x, &extents.x, crowd_->getFilter(0), &ref, nearest)) ||
            !ref)
            return false;
        snapped = ToVec(nearest);
        crowd_->requestMoveTarget(index, ref, nearest);
        return true;
    }
    void RequestVelocity(int index, Vec3 velocity) override {
        crowd_->requestMoveVelocity(index, &velocity.x);
    }
    void ResetTarget(int index) override { crowd_->resetMoveTarget(index); }
    void SetVelocity(int index, Vec3 v) override {
        dtCrowdAgent* ag = crowd_->getEditableAgent(index);
        if (!ag) return;
        for (float* dst : {ag->vel, ag->dvel, ag->nvel}) {
            dst[0] = v.x;
            dst[1] = v.y;
            dst[2] = v.z;
        }
    }
    void Update(float dt) override { crowd_->update(dt, nullptr); }
    NavAgentState State(int index) const override {
        NavAgentState s;
        const dtCrowdAgent* ag = crowd_->getAgent(index);
        if (!ag) return s;
        s.active = ag->active;
        s.position = ToVec(ag->npos);
        s.velocity = ToVec(ag->vel);
        s.target = ag->targetState == DT_CROWDAGENT_TARGET_VALID    ? NavTargetState::Valid
                   : ag->targetState == DT_CROWDAGENT_TARGET_FAILED ? NavTargetState::Failed
                                                                    : NavTargetState::Other;
        return s;
    }
    float RemainingPath(int index) const override {
        const dtCrowdAgent* ag = crowd_->getAgent(index);
        if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return -1;
        float d = 0;
        Vec3 prev = ToVec(ag->npos);
        for (int i = 0; i < ag->ncorners; ++i) {
            Vec3 corner = ToVec(&ag->cornerVerts[3 * i]);
            d += Vec3::Distance(prev, corner);
            prev = corner;
        }
        if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += Vec3::Distance(prev, ToVec(ag->targetPos));
        return d;
    }

private:
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    const dtNavMeshQuery& query_;
};

class DetourMeshImpl final : public NavMeshData {
public:
    DetourMeshImpl(DetourMeshPtr mesh, std::unique_ptr<dtNavMeshQuery, QueryDeleter> query)
        : mesh_(std::move(mesh)), query_(std::move(query)) {}

    bool Nearest(Vec3 p, Vec3 extents, Vec3& out) const override {
        dtPolyRef ref;
        return NearestPoly(p, extents, ref, out);
    }

    bool RandomPointAround(Vec3 center, float radius, Vec3 extents, std::mt19937& rng,
                           Vec3& out) const override {
        dtPolyRef start;
        Vec3 snapped;
        if (!NearestPoly(center, extents, start, snapped)) return false;
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        float point[3];
        g_random = &rng;
        dtStatus status =
            query_->findRandomPointAroundCircle(start, &snapped.x, radius, &filter, RandomUnit, &ref, point);
        g_random = nullptr;
        if (dtStatusFailed(status) || !ref) return false;
        out = ToVec(point);
        return true;
    }

    std::vector<Vec3> FindPath(Vec3 from, Vec3 to, Vec3 extents) const override {
        std::vector<Vec3> corners;
        dtPolyRef a, b;
        Vec3 pa, pb;
        if (!NearestPoly(from, extents, a, pa) || !NearestPoly(to, extents, b, pb)) return corners;
        dtQueryFilter filter;
        dtPolyRef polys[MAX_PATH_POLYS];
        int count = 0;
        if (dtStatusFailed(query_->findPath(a, b, &pa.x, &pb.x, &filter, polys, &count, MAX_PATH_POLYS)) ||
            count == 0)
            return corners;
        Vec3 end = pb;
        if (polys[count - 1] != b) {
            // The goal cannot be reached: the path ends at the point of the last polygon nearest to it.
            query_->closestPointOnPoly(polys[count - 1], &pb.x, &end.x, nullptr);
        }
        std::vector<float> points(MAX_PATH_POLYS * 3);
        int n = 0;
        if (dtStatusFailed(query_->findStraightPath(&pa.x, &end.x, polys, count, points.data(), nullptr,
                                                    nullptr, &n, MAX_PATH_POLYS)))
            return corners;
        for (int i = 0; i < n; ++i)
            corners.push_back(ToVec(&points[static_cast<size_t>(3 * i)]));
        return corners;
    }

    std::unique_ptr<NavCrowd> CreateCrowd(int capacity, float maxRadius) const override {
        std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
        if (!crowd || !crowd->init(capacity, maxRadius, mesh_.get())) return nullptr;
        return std::make_unique<DetourCrowdImpl>(std::move(crowd), *query_);
    }

private:
    bool NearestPoly(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& out) const {
        dtQueryFilter filter;
        dtPolyRef found = 0;
        float nearest[3];
        if (dtStatusFailed(query_->findNearestPoly(&p.x, &extents.x, &filter, &found, nearest)) || !found)
            return false;
        ref = found;
        out = ToVec(nearest);
        return true;
    }

    DetourMeshPtr mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
};

} // namespace

NavMeshPtr MakeDetourMesh(DetourMeshPtr mesh) {
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!mesh || !query || dtStatusFailed(query->init(mesh.get(), QUERY_NODES))) return nullptr;
    return std::make_unique<DetourMeshImpl>(std::move(mesh), std::move(query));
}

} // namespace Engine::detail
