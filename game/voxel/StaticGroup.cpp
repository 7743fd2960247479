// Static groups and their quad-tree.
#include "game/voxel/StaticGroup.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vorn {

void QuadNode::MakeTree(float s, float x, float y, StaticGroup* owner,
                        const std::vector<Fragment*>& fragments,
                        const std::vector<Engine::Vec3>& fragmentPositions) {
    shape = owner;
    float largest = 0;
    for (const Fragment* piece : fragments)
        largest = std::max(largest, piece->Radius());
    Radius = shape->HalfDiagonal(s) + largest;
    position = {x, y};
    // A size that is not a finite number (a piece at no finite position) cannot be halved down
    // to a leaf.
    if (s <= shape->LeafSize() || !std::isfinite(s)) {
        Fragments.emplace(fragments.begin(), fragments.end());
        return;
    }
    Children.emplace();
    const float h = s / 2;
    // A quadrant is made only where a piece can lie: low-x quadrants take px <= x, so they need
    // x >= minX; high-x quadrants take px > x, so they need x < maxX (likewise in z).
    const StaticGroup::Bounds& b = shape->LocalBounds();
    struct Entry {
        bool made;
        bool lowX, lowZ; // the quadrant takes px <= x (else px > x), pz <= y (else pz > y)
        float cx, cy;
    };
    const Entry entries[4] = {
        {x >= b.minX && y >= b.minZ, true, true, x - h, y - h},
        {x >= b.minX && y < b.maxZ, true, false, x - h, y + h},
        {x < b.maxX && y >= b.minZ, false, true, x + h, y - h},
        {x < b.maxX && y < b.maxZ, false, false, x + h, y + h},
    };
    std::vector<Fragment*> pieces;
    std::vector<Engine::Vec3> positions;
    for (int e = 0; e < 4; ++e) {
        const Entry& entry = entries[e];
        if (!entry.made) continue;
        pieces.clear();
        positions.clear();
        for (size_t i = 0; i < fragments.size(); ++i) {
            const Engine::Vec3& p = fragmentPositions[i];
            const bool inX = entry.lowX ? p.x <= x : p.x > x;
            const bool inZ = entry.lowZ ? p.z <= y : p.z > y;
            if (inX && inZ) {
                pieces.push_back(fragments[i]);
                positions.push_back(p);
            }
        }
        if (pieces.empty()) continue;
        auto child = std::make_unique<QuadNode>();
        child->MakeTree(h, entry.cx, entry.cy, owner, pieces, positions);
        (*Children)[static_cast<size_t>(e)] = std::move(child);
    }
}

Engine::Vec2 QuadNode::Position() const {
    return GroundPlane(shape->GetNode()->TransformPoint({position.x, 0, position.y}));
}

void QuadNode::Interact(Engine::Vec2 p, float radius) {
    if (Finished) return;
    if (Engine::Vec2::Distance(p, Position()) > Radius + radius) return;
    if (Fragments) {
        for (auto it = Fragments->begin(); it != Fragments->end();) {
            const auto next = std::next(it);
            Fragment* piece = it->Get();
            if (piece == nullptr) {
                Fragments->erase(it);
            } else if (Engine::Vec2::Distance(piece->Position(), p) <= piece->Radius() + radius) {
                BreakToTornado(piece);
                Fragments->erase(it);
            }
            it = next;
        }
        if (Fragments->empty()) Finished = true;
        return;
    }
    bool all = true;
    for (auto& child : *Children) {
        if (!child) continue;
        child->Interact(p, radius);
        all = all && child->Finished;
    }
    Finished = all;
}

std::vector<Fragment*> StaticGroup::InitFragments() {
    std::vector<Fragment*> pieces;
    pieces.reserve(2000);
    CollectFragments(*GetNode(), [&](Fragment* piece) { pieces.push_back(piece); });
    return pieces;
}

float StaticGroup::LeafSize() const {
    return std::fmax(fragmentSize_, MIN_NODE_SIZE);
}

namespace {

float GroundLength(Engine::Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

} // namespace

void StaticGroup::Init() {
    const std::vector<Fragment*> pieces = InitFragments();
    AddToFragmentCount(static_cast<int>(pieces.size()));
    if (pieces.empty()) {
        // Nothing to sort and nothing to break: no bounds, no mean size, no tree.
        SetFinished(true);
        return;
    }
    fragmentSize_ = 0;
    std::vector<Engine::Vec3> positions(pieces.size());
    // The tree is built on the group's own axes, so its bounds come from the pieces' local
    // positions: world bounds of a turned, scaled or off-centre group leave pieces outside it.
    constexpr float BIG = std::numeric_limits<float>::max();
    Bounds bounds{BIG, -BIG, BIG, -BIG};
    float height = 0;
    const Engine::Mat4& toWorld = GetNode()->LocalToWorld();
    const Engine::Mat4 toLocal = toWorld.Inverse();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Engine::Vec3 local = toLocal.MultiplyPoint3x4(pieces[i]->GetNode()->Position());
        bounds.minX = std::min(bounds.minX, local.x), bounds.maxX = std::max(bounds.maxX, local.x);
        bounds.minZ = std::min(bounds.minZ, local.z), bounds.maxZ = std::max(bounds.maxZ, local.z);
        height = std::max(height, std::abs(local.y));
        positions[i] = local;
        fragmentSize_ += pieces[i]->Radius();
    }
    bounds_ = bounds;
    fragmentSize_ = fragmentSize_ / (static_cast<float>(pieces.size()) * 0.5f);
    // Node centres lie at local height 0; a node's corners and its pieces' heights, carried to the
    // ground plane through the group's transform, give how far its pieces can lie from its centre.
    cornerStretch_ = std::max(GroundLength(toWorld.MultiplyVector({1, 0, 1})),
                              GroundLength(toWorld.MultiplyVector({1, 0, -1})));
    heightReach_ = height * GroundLength(toWorld.MultiplyVector({0, 1, 0}));
    quadTree = std::make_unique<QuadNode>();
    quadTree->MakeTree(2 * std::max(SizeX(), SizeY()), (bounds.minX + bounds.maxX) / 2,
                       (bounds.minZ + bounds.maxZ) / 2, this, pieces, positions);
}

void StaticGroup::Interact(Engine::Vec2 p, float radius) {
    if (!quadTree) return;
    quadTree->Interact(p, radius);
    if (quadTree->Finished) SetFinished(true);
}

} // namespace Vorn
