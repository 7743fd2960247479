// The renderers that stand still, kept by the render walk in ground cells with their instance
// data worked out once. Most of a level rests most of the time: a renderer whose node has not
// moved for STILL_FRAMES frames joins the cell under it; a cell is culled as one box, and a cell
// wholly in view hands over its instance data as it stands, without looking at its renderers.
// A renderer leaves the set as soon as its node moves (its own move or an ancestor's), changes
// layer or mesh, it gets other materials, is disabled or destroyed; a cell is worked out again
// when one of its materials changes (state or per-instance colour) or a cached mesh is edited.
// What is drawn is exactly what testing every renderer would draw.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/detail/Frustum.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Material;
class MeshRenderer;
class Node;
class World;
struct MeshGeometry;

class SettledRenderers {
public:
    /// Frames a renderer's node must stand still before it joins (half a second at 60 fps).
    static constexpr int STILL_FRAMES = 30;
    /// Side of a ground cell (world units, x and z).
    static constexpr float CELL_SIZE = 4.0f;

    explicit SettledRenderers(World& world) : world_(world) {}
    ~SettledRenderers();
    SettledRenderers(const SettledRenderers&) = delete;
    SettledRenderers& operator=(const SettledRenderers&) = delete;

    /// One kind of instance in a cell: every piece there with this geometry, material and layer.
    struct Run {
        const MeshGeometry* geometry;
        const Material* material;
        int layer;
        uint64_t stateVersion, instanceVersion; // of the material, when the run was made
        std::vector<InstanceData> instances;
        std::vector<Bounds> bounds; // world box of each instance's renderer
        // Held so that the pointers above stay good even if the members let go within a frame.
        std::shared_ptr<const MeshGeometry> keepGeometry;
        std::shared_ptr<const Material> keepMaterial;
    };

    /// Brings the set up to date for the frame: renderers whose node changed leave it, those that
    /// stood still long enough join it. `moving` receives this world's other active renderers,
    /// with their draw state worked out for `frame`.
    void BeginFrame(uint64_t frame, std::vector<MeshRenderer*>& moving);

    /// Calls fn(run, instances, count) for each stretch of settled instances that the frustum
    /// shows, in runs whose layer is in `mask`.
    template <typename Fn> void Collect(const detail::Frustum& frustum, uint32_t mask, Fn&& fn) const {
        for (const Cell& cell : cells_) {
            if (cell.members.empty()) continue;
            const detail::Frustum::Cover cover = frustum.Classify(cell.box);
            if (cover == detail::Frustum::Cover::Outside) continue;
            for (const Run& run : cell.runs) {
                if (((mask >> run.layer) & 1u) == 0) continue;
                const size_t n = run.instances.size();
                if (cover == detail::Frustum::Cover::Inside) {
                    fn(run, run.instances.data(), n);
                    continue;
                }
                for (size_t i = 0; i < n;) {
                    while (i < n && !frustum.Visible(run.bounds[i]))
                        ++i;
                    size_t j = i;
                    while (j < n && frustum.Visible(run.bounds[j]))
                        ++j;
                    if (j > i) fn(run, run.instances.data() + i, j - i);
                    i = j;
                }
            }
        }
    }

    /// Renderers in the set.
    size_t Count() const { return count_; }

    /// A member leaves (its node is told it is no longer watched); it is not listed anywhere else.
    void Evict(MeshRenderer& r);
    /// Same, for a member being destroyed (its node is not touched).
    void Forget(MeshRenderer& r);

private:
    struct Cell {
        Bounds box; // of every member's box, a little larger
        std::vector<MeshRenderer*> members;
        std::vector<Run> runs;
        bool dirty = true;
    };

    void Join(MeshRenderer& r, const Bounds& bounds);
    void Leave(MeshRenderer& r, bool touchNode);
    /// Evicts a member and lists it again among the renderers that move.
    void Unsettle(MeshRenderer& r);
    void Rebuild(Cell& cell, uint64_t frame, std::vector<MeshRenderer*>& moving);
    static bool Eligible(const MeshRenderer& r);

    World& world_;
    std::vector<Cell> cells_;
    std::unordered_map<uint64_t, int> cellIndex_;
    size_t count_ = 0;
    uint64_t meshEdits_ = 0;
    std::vector<Node*> changed_; // scratch
};

} // namespace Engine
