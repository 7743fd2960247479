// A shape of pieces that stand still until broken, sorted once into a quad-tree over the ground
// plane so that an interaction visits only the nodes within reach.
#pragma once

#include "game/voxel/Shape.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Vorn {

class StaticGroup;

/// A node of the quad-tree. A node of size s covers the square of half-side s around its centre;
/// its children have size s / 2 and centres offset by s / 2 on both axes. Its reach (Radius) is its
/// half-diagonal in world units plus the largest piece radius below it, so that it reaches every
/// piece it holds.
class QuadNode {
public:
    /// Fills this node and, recursively, its subtree. (x, y) is the centre in the group's local x-z
    /// plane; fragmentPositions holds each piece's local position, index for index.
    void MakeTree(float s, float x, float y, StaticGroup* owner, const std::vector<Fragment*>& fragments,
                  const std::vector<Engine::Vec3>& fragmentPositions);
    /// p is a ground-plane point (world x, world z).
    void Interact(Engine::Vec2 p, float radius);
    /// The centre in the world: the group's transform applied to (position.x, 0, position.y).
    Engine::Vec2 Position() const;

    /// Inner nodes only; entries may be none.
    std::optional<std::array<std::unique_ptr<QuadNode>, 4>> Children;
    /// Leaves only: the pieces not yet broken.
    std::optional<LinkedList<Fragment>> Fragments;
    bool Finished = false;
    float Radius = 0;
    Engine::Vec2 position;
    StaticGroup* shape = nullptr;
};

class StaticGroup : public Shape {
public:
    /// Gathers the pieces, counts them in the level and builds the tree. A group with no piece
    /// has no tree and finishes at once.
    void Init() override;
    void Interact(Engine::Vec2 p, float radius) override;
    /// The pieces of every active factory below, in hierarchy order.
    std::vector<Fragment*> InitFragments();

    /// Half the extent of the pieces' local x positions (the tree is built on the group's own axes).
    float SizeX() const { return (bounds_.maxX - bounds_.minX) / 2; }
    /// Half the extent of the pieces' local z positions.
    float SizeY() const { return (bounds_.maxZ - bounds_.minZ) / 2; }
    /// Twice the mean piece radius.
    float FragmentSize() const { return fragmentSize_; }

    /// The pieces' local x-z bounds; the root is centred on their middle.
    struct Bounds {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    };
    const Bounds& LocalBounds() const { return bounds_; }
    /// How far, on the world's ground plane, a piece held by a node of size s can lie from the
    /// node's centre, from the group's transform at initialisation (turn, scale, mirroring, tilt).
    float HalfDiagonal(float s) const { return s * cornerStretch_ + heightReach_; }
    /// Nodes of this size or smaller are leaves: the mean piece diameter, but never below
    /// MIN_NODE_SIZE, so that pieces of no size (or of a bad one) cannot split the tree forever.
    float LeafSize() const;

    /// Nodes no larger than this are never split.
    static constexpr float MIN_NODE_SIZE = 0.01f;

    std::unique_ptr<QuadNode> quadTree;

private:
    Bounds bounds_;
    float fragmentSize_ = 0;
    float cornerStretch_ = 1.4142f, heightReach_ = 0;
};

} // namespace Vorn
