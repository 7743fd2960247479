// Static groups and their quad-tree: the tree's size, depth and reach, which side of a dividing line a
// piece takes, bounds on the group's own axes, mirrored pieces, and what one interaction breaks.
#include "game/voxel/StaticGroup.h"
#include "game/voxel/FragmentFactories.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

using namespace voxel_world_test;
using Vorn::QuadNode;

namespace {

/// Where a test group stands: its origin, its turn about the vertical axis (degrees) and the scale of
/// a parent node above it.
struct Placement {
    Engine::Vec3 origin{};
    float yaw = 0;
    float parentScale = 1;
};

/// A static group with a collection of cube pieces (diameter 0.2, or the given scale) at the given
/// local x-z points.
struct Field {
    explicit Field(VoxelWorld& w, const std::vector<Engine::Vec2>& points, Placement at = {},
                   Engine::Vec3 pieceScale = {0.2f, 0.2f, 0.2f}) {
        Engine::Node* parent = w.Node("Parent");
        parent->SetLocalScale({at.parentScale, at.parentScale, at.parentScale});
        Engine::Node* node = w.loop.World().CreateNode("Group", parent);
        node->SetLocalPosition(at.origin);
        node->SetLocalEulerAngles({0, at.yaw, 0});
        group = node->AddComponent<Vorn::StaticGroup>();
        node->AddComponent<Vorn::FragmentCollection>();
        for (Engine::Vec2 p : points) {
            Engine::Node* n = w.loop.World().CreateNode("piece", node);
            n->SetLocalPosition({p.x, 0, p.y});
            n->SetLocalScale(pieceScale);
            pieces.push_back(n->AddComponent<Vorn::CubeFragment>());
        }
        group->Init();
    }
    Vorn::StaticGroup* group;
    std::vector<Vorn::Fragment*> pieces;
};

/// Points on a grid of nx x nz with the given pitch, centred on the origin.
std::vector<Engine::Vec2> Grid(int nx, int nz, float pitch = 0.2f) {
    std::vector<Engine::Vec2> points;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
            points.push_back({pitch * (static_cast<float>(i) - static_cast<float>(nx - 1) / 2),
                              pitch * (static_cast<float>(j) - static_cast<float>(nz - 1) / 2)});
    return points;
}

/// Interacts with the group from every point of a 0.5 grid over the pieces' world outline (and 1
/// beyond), with the given reach; returns how many pieces are still unbroken. Every piece lies
/// within reach of some point, so a sound tree breaks them all.
size_t Sweep(VoxelWorld& w, Field& f, float reach = 2) {
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (const Vorn::Fragment* piece : f.pieces) {
        const Engine::Vec2 p = piece->Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y), maxZ = std::max(maxZ, p.y);
    }
    for (float x = minX - 1; x <= maxX + 1; x += 0.5f)
        for (float z = minZ - 1; z <= maxZ + 1; z += 0.5f)
            f.group->Interact({x, z}, reach);
    return f.pieces.size() - w.tornado->broken.size();
}

/// Levels below the node, the node itself counting as one.
int Depth(const QuadNode& node) {
    int deepest = 0;
    if (node.Children)
        for (const auto& child : *node.Children)
            if (child) deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

/// The leaf holding a piece, and its depth below the root; null when no leaf holds it.
const QuadNode* LeafOf(const QuadNode& node, const Vorn::Fragment* piece, int depth, int& leafDepth) {
    if (node.Fragments) {
        for (const auto& f : *node.Fragments)
            if (f.Get() == piece) {
                leafDepth = depth;
                return &node;
            }
        return nullptr;
    }
    for (const auto& child : *node.Children)
        if (child)
            if (const QuadNode* leaf = LeafOf(*child, piece, depth + 1, leafDepth)) return leaf;
    return nullptr;
}

} // namespace

TEST(StaticGroup, FourByFourFieldGivesARootOfSizeFourAndLeavesAfterFiveHalvings) {
    // A node reaches its corners (half-diagonal s x 1.4142) plus the largest piece radius below it.
    VoxelWorld w;
    std::vector<Engine::Vec2> points;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            points.push_back({-2 + 0.2f * static_cast<float>(i), -2 + 0.2f * static_cast<float>(j)});
    Field f(w, points);
    EXPECT_NEAR(f.group->SizeX(), 2, 1e-5f);
    EXPECT_NEAR(f.group->SizeY(), 2, 1e-5f);
    EXPECT_NEAR(f.group->FragmentSize(), 0.2f, 1e-6f);
    EXPECT_EQ(w.level->FragmentCount(), 441);
    const QuadNode& root = *f.group->quadTree;
    EXPECT_NEAR(root.Radius, 4 * 1.4142f + 0.1f, 1e-3f) << "about 5.757";
    for (Vorn::Fragment* piece : f.pieces) {
        int depth = -1;
        const QuadNode* leaf = LeafOf(root, piece, 0, depth);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(depth, 5);
        EXPECT_NEAR(leaf->Radius, 0.125f * 1.4142f + 0.1f, 1e-4f);
    }
}

TEST(StaticGroup, PieceOnADividingLineTakesTheLowerSide) {
    VoxelWorld w;
    // The root (size 2, centre (0, 0)) splits at x = 0 and z = 0.
    Field f(w, {{-1, -1}, {1, 1}, {0, 0.5f}, {0.5f, 0}});
    const QuadNode& root = *f.group->quadTree;
    auto entry = [&](const Vorn::Fragment* piece) {
        for (int e = 0; e < 4; ++e) {
            int depth = 0;
            if ((*root.Children)[e] && LeafOf(*(*root.Children)[e], piece, 0, depth)) return e;
        }
        return -1;
    };
    EXPECT_EQ(entry(f.pieces[2]), 1) << "px = 0 goes to the low-x side (entries 0 or 1)";
    EXPECT_EQ(entry(f.pieces[3]), 2) << "pz = 0 goes to the low-z side (entries 0 or 2)";
}

TEST(StaticGroup, SweepOverALargeGroupLeavesNoPiece) {
    // 61 x 61 and 121 x 121 pieces (half-extents 6 and 12): a node must reach the pieces in its
    // corners, not only those within its inscribed circle.
    for (int n : {61, 121}) {
        SCOPED_TRACE(n);
        VoxelWorld w;
        Field f(w, Grid(n, n));
        EXPECT_EQ(Sweep(w, f), 0u);
        EXPECT_TRUE(f.group->Finished());
    }
}

TEST(StaticGroup, TreeIsBuiltOnTheGroupsOwnAxesAroundItsPieces) {
    struct Case {
        const char* name;
        std::vector<Engine::Vec2> points;
        Placement at;
        float sizeX, sizeY;
    };
    std::vector<Engine::Vec2> offCentre;
    for (Engine::Vec2 p : Grid(11, 6))
        offCentre.push_back({p.x + 4, p.y - 0.5f});
    const Case cases[] = {
        {"41 x 5 wall", Grid(41, 5), {}, 4, 0.4f},
        {"wall turned 30 degrees", Grid(41, 5), {{1, 0, 2}, 30}, 4, 0.4f},
        {"wall turned 90 degrees", Grid(41, 5), {{}, 90}, 4, 0.4f},
        {"collection beside the group's origin", offCentre, {}, 1, 0.5f},
        {"wall under a parent scaled 0.5", Grid(41, 5), {{}, 0, 0.5f}, 4, 0.4f},
        {"wall under a parent scaled 2", Grid(41, 5), {{}, 45, 2}, 4, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        Field f(w, c.points, c.at);
        EXPECT_NEAR(f.group->SizeX(), c.sizeX, 1e-4f) << "half the extent along the group's own x";
        EXPECT_NEAR(f.group->SizeY(), c.sizeY, 1e-4f) << "half the extent along the group's own z";
        size_t placed = 0;
        for (Vorn::Fragment* piece : f.pieces) {
            int depth = 0;
            if (LeafOf(*f.group->quadTree, piece, 0, depth)) ++placed;
        }
        EXPECT_EQ(placed, f.pieces.size()) << "every piece is in a leaf";
        EXPECT_FALSE(f.group->Finished());
        EXPECT_EQ(Sweep(w, f), 0u);
        EXPECT_TRUE(f.group->Finished());
    }
}

TEST(StaticGroup, MirroredOrPointSizedPiecesGiveAShallowTree) {
    // A negative scale mirrors a piece; its reach is still half its size. Pieces of no size at all
    // still stop the splitting at a minimum node size.
    struct Case {
        const char* name;
        Engine::Vec3 scale;
        float radius;
    };
    const Case cases[] = {
        {"mirrored", {-0.2f, -0.2f, -0.2f}, 0.1f},
        {"mirrored in y only", {0.2f, -0.2f, 0.2f}, 0.1f},
        {"no size", {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        Field f(w, {{-1, 0}, {1, 0.5f}}, {}, c.scale);
        EXPECT_FLOAT_EQ(f.pieces[0]->Radius(), c.radius);
        EXPECT_GE(f.group->FragmentSize(), 0);
        ASSERT_NE(f.group->quadTree, nullptr);
        EXPECT_LE(Depth(*f.group->quadTree), 12);
        f.group->Interact({0, 0}, 2);
        EXPECT_EQ(w.tornado->broken.size(), 2u);
        EXPECT_TRUE(f.group->Finished());
    }
}

TEST(Fragment, MirroredSphereKeepsAPositiveRadius) {
    VoxelWorld w;
    Engine::Node* n = w.Node("ball");
    n->SetLocalScale({-0.4f, 0.4f, 0.4f});
    EXPECT_FLOAT_EQ(n->AddComponent<Vorn::SphereFragment>()->Radius(), 0.2f);
}

TEST(StaticGroup, BreaksPiecesAtExactlyTheirRadiusPlusTheReach) {
    // Four pieces at (+-0.2, +-0.2): each is alone in a leaf centred on it. From (0.2, -0.05) the
    // piece at (0.2, -0.2) is 0.15 away and the one at (0.2, 0.2) exactly 0.1 + 0.15.
    struct Case {
        float radius;
        std::vector<int> broken;
    };
    for (const Case& c : {Case{0.15f, {3, 2}}, Case{0.1499f, {3}}}) {
        SCOPED_TRACE(c.radius);
        VoxelWorld w;
        Field f(w, {{-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}});
        f.group->Interact({0.2f, 0.2f - 0.25f}, c.radius);
        std::vector<Vorn::Fragment*> expected;
        for (int i : c.broken)
            expected.push_back(f.pieces[static_cast<size_t>(i)]);
        EXPECT_EQ(w.tornado->broken, expected);
    }
}

TEST(StaticGroup, TreeFollowsTheGroupWhenItMoves) {
    VoxelWorld w;
    Field f(w, {{-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, -0.2f}});
    f.group->GetNode()->SetLocalPosition({10, 0, 5});
    f.group->Interact({10.2f, 5.2f}, 0.05f);
    EXPECT_EQ(w.tornado->broken, std::vector<Vorn::Fragment*>{f.pieces[2]});
    f.group->Interact({10.2f, 5.2f}, 0.05f);
    EXPECT_EQ(w.tornado->broken.size(), 1u) << "a broken piece is never handed over twice";
    EXPECT_FALSE(f.group->Finished());
    f.group->Interact({10, 5}, 1);
    EXPECT_EQ(w.tornado->broken.size(), 4u);
    EXPECT_TRUE(f.group->Finished());
}

TEST(StaticGroup, WithoutPiecesFinishesAtOnce) {
    VoxelWorld w;
    Engine::Node* node = w.Node("Group");
    auto* group = node->AddComponent<Vorn::StaticGroup>();
    group->Init();
    EXPECT_TRUE(group->Finished());
    EXPECT_EQ(group->quadTree, nullptr);
    EXPECT_EQ(w.level->FragmentCount(), 0);
    group->Interact({0, 0}, 5);
    EXPECT_TRUE(w.tornado->broken.empty());
}
