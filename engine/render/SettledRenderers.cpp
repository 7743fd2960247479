// Cells of renderers that stand still: joining, leaving and the instance data of each cell.
#include "engine/render/SettledRenderers.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/Registry.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Cells beyond this many from the origin share the outermost ring (pieces flung far away).
constexpr float MAX_CELL = 4096;
// A cell's box is this much larger than its members' (relative and absolute), so that a cell
// wholly in view or wholly out of it is so for every member despite rounding.
constexpr float BOX_MARGIN = 1e-4f;

uint64_t CellKey(const Vec3& at) {
    auto index = [](float v) {
        const float c = std::floor(v / SettledRenderers::CELL_SIZE);
        return static_cast<int64_t>(std::isfinite(c) ? std::clamp(c, -MAX_CELL, MAX_CELL) : 0.0f);
    };
    return (static_cast<uint64_t>(index(at.x) + 1'000'000) << 32) |
           static_cast<uint64_t>(index(at.z) + 1'000'000);
}

} // namespace

SettledRenderers::~SettledRenderers() {
    for (Cell& cell : cells_)
        while (!cell.members.empty())
            Unsettle(*cell.members.back());
}

bool SettledRenderers::Eligible(const MeshRenderer& r) {
    // Transparent objects are sorted far to near each frame: they stay with the moving ones.
    for (const auto& m : r.SharedMaterials())
        if (m && m->RenderQueue() >= QUEUE_TRANSPARENT) return false;
    return true;
}

void SettledRenderers::Join(MeshRenderer& r, const Bounds& bounds) {
    auto [it, added] = cellIndex_.try_emplace(CellKey(bounds.center), static_cast<int>(cells_.size()));
    if (added) cells_.emplace_back();
    Cell& cell = cells_[static_cast<size_t>(it->second)];
    MeshRenderer::UnsettledList().Remove(r.unsettledSlot_);
    r.settled_ = this;
    r.settledCell_ = it->second;
    r.settledIndex_ = static_cast<int>(cell.members.size());
    cell.members.push_back(&r);
    cell.dirty = true;
    r.GetNode()->Watch();
    ++count_;
}

void SettledRenderers::Leave(MeshRenderer& r, bool touchNode) {
    if (r.settled_ != this) return;
    Cell& cell = cells_[static_cast<size_t>(r.settledCell_)];
    const auto i = static_cast<size_t>(r.settledIndex_);
    cell.members[i] = cell.members.back();
    cell.members[i]->settledIndex_ = static_cast<int>(i);
    cell.members.pop_back();
    cell.dirty = true;
    r.settled_ = nullptr;
    r.settledCell_ = r.settledIndex_ = -1;
    r.stillFrames_ = 0;
    if (touchNode && r.GetNode()) r.GetNode()->Unwatch();
    --count_;
}

void SettledRenderers::Evict(MeshRenderer& r) {
    Leave(r, true);
}
void SettledRenderers::Forget(MeshRenderer& r) {
    Leave(r, false);
}

void SettledRenderers::Unsettle(MeshRenderer& r) {
    Leave(r, true);
    MeshRenderer::UnsettledList().Add(&r, r.unsettledSlot_);
}

void SettledRenderers::BeginFrame(uint64_t frame, std::vector<MeshRenderer*>& moving) {
    moving.clear();
    // Whatever changed under a member makes it leave.
    world_.TakeChangedNodes(changed_);
    for (Node* node : changed_)
        for (const auto& c : node->Components())
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->settled_ == this) Unsettle(*r);
    // An edited mesh that members draw: every member is looked at again (meshes are rarely
    // edited once drawn).
    if (Mesh::CachedEdits() != meshEdits_) {
        meshEdits_ = Mesh::CachedEdits();
        for (Cell& cell : cells_)
            while (!cell.members.empty())
                Unsettle(*cell.members.back());
    }

    // The renderers outside the set: those that stood still long enough join it. From the back,
    // so that joining (which swaps the last entry into the slot) skips nothing.
    const std::vector<MeshRenderer*>& unsettled = MeshRenderer::UnsettledList().Items();
    for (size_t k = unsettled.size(); k-- > 0;) {
        MeshRenderer* r = unsettled[k];
        const MeshRenderer::DrawState& state = r->StateForFrame(frame);
        if (!state.mesh || state.world != &world_) continue;
        if (state.transformVersion != r->stillVersion_) {
            r->stillVersion_ = state.transformVersion;
            r->stillFrames_ = 0;
        } else if (r->stillFrames_ < STILL_FRAMES) {
            ++r->stillFrames_;
        }
        if (r->stillFrames_ >= STILL_FRAMES && Eligible(*r)) {
            state.mesh->MarkCached();
            Join(*r, state.bounds);
        } else {
            moving.push_back(r);
        }
    }

    for (Cell& cell : cells_) {
        if (!cell.dirty) {
            for (const Run& run : cell.runs)
                if (run.material->StateVersion() != run.stateVersion ||
                    run.material->InstanceVersion() != run.instanceVersion) {
                    cell.dirty = true;
                    break;
                }
        }
        if (cell.dirty) Rebuild(cell, frame, moving);
    }
}

void SettledRenderers::Rebuild(Cell& cell, uint64_t frame, std::vector<MeshRenderer*>& moving) {
    cell.dirty = false;
    cell.runs.clear();
    // A member whose material turned transparent goes back to the moving ones (from the back:
    // leaving swaps the last member into its place).
    for (size_t k = cell.members.size(); k-- > 0;) {
        MeshRenderer* r = cell.members[k];
        if (Eligible(*r)) continue;
        Unsettle(*r);
        if (r->StateForFrame(frame).mesh) moving.push_back(r);
    }
    cell.dirty = false;
    if (cell.members.empty()) return;
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (MeshRenderer* r : cell.members) {
        const MeshRenderer::DrawState& state = r->StateForFrame(frame);
        const Vec3 a = state.bounds.Min(), b = state.bounds.Max();
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        const Mat4& model = r->GetNode()->LocalToWorld();
        for (const auto& mp : r->SharedMaterials()) {
            const Material* m = mp.get();
            if (!m) continue;
            auto run = std::find_if(cell.runs.begin(), cell.runs.end(), [&](const Run& x) {
                return x.geometry == state.geometry && x.material == m && x.layer == state.layer;
            });
            if (run == cell.runs.end()) {
                cell.runs.push_back({state.geometry,
                                     m,
                                     state.layer,
                                     m->StateVersion(),
                                     m->InstanceVersion(),
                                     {},
                                     {},
                                     state.mesh->Geometry(),
                                     mp});
                run = std::prev(cell.runs.end());
            }
            const Vec2 off = state.uvBase + m->MainTextureOffset();
            run->instances.push_back({model, m->GetColor(), {off.x, off.y, 0, 0}});
            run->bounds.push_back(state.bounds);
        }
    }
    const Vec3 margin = (hi - lo) * BOX_MARGIN + Vec3{BOX_MARGIN, BOX_MARGIN, BOX_MARGIN};
    cell.box.center = (lo + hi) * 0.5f;
    cell.box.extents = (hi - lo) * 0.5f + margin;
}

} // namespace Engine
