// The level and the voxel shapes in it: what Init collects and counts, when the level is cleared,
// auto-break markers, static and dynamic voxel shapes, and the shipped level templates.
#include "engine/scene/Layout.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/LevelBoard.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/Stickman.h"
#include "game/voxel/DynamicGroup.h"
#include "game/voxel/FragmentFactories.h"
#include "game/voxel/StaticGroup.h"
#include "game/voxel/VoxFragment.h"
#include "game/voxel/VoxShapes.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>

using namespace voxel_world_test;

namespace {

/// A file in the compact voxel form with these cells (and the default palette).
std::shared_ptr<Engine::BinaryAsset> VornFile(const std::vector<Cell>& cells) {
    auto asset = std::make_shared<Engine::BinaryAsset>();
    asset->path = "test.vorn";
    auto& b = asset->bytes;
    // The form is a four-byte tag, a four-byte cell count and then four bytes per cell.
    b = {'V', 'O', 'R', 'N'};
    const auto n = static_cast<uint32_t>(cells.size());
    // The count is written lowest byte first: 16 cells give 16, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(n >> (8 * i)));
    // The file stores z before y, unlike the order of the fields in Cell's initialisers. Each
    // coordinate takes one byte, so test cells must stay within 0 to 255.
    for (const Cell& c : cells)
        b.insert(b.end(), {uint8_t(c.x), uint8_t(c.z), uint8_t(c.y), c.color});
    return asset;
}

// Sets up a group and a box factory on the same node, with the scale as the box's outline. No
// pieces exist yet; they are made when the level's Init reaches the group, so callers add all
// their groups first.
Vorn::StaticGroup* BoxGroup(VoxelWorld& w, const char* name, Engine::Vec3 position, Engine::Vec3 scale) {
    Engine::Node* node = w.Node(name, position);
    node->SetLocalScale(scale);
    auto* group = node->AddComponent<Vorn::StaticGroup>();
    auto* box = node->AddComponent<Vorn::FragmentBox>();
    box->fragmentTemplate = w.loop.Systems().assets->Load<Engine::Layout>("Templates/CubeFragment");
    return group;
}

} // namespace

TEST(Level, InitCountsStickmenAndEveryPiece) {
    VoxelWorld w;
    for (int i = 0; i < 3; ++i)
        w.Node("Stickman")->AddComponent<Vorn::Stickman>();
    w.Node("Bomb")->AddComponent<Vorn::Bomb>();
    w.Node("Obstacle")->AddComponent<Vorn::Obstacle>();
    // It keeps its component and is only switched off, so a count of 3 shows that Init passes over
    // inactive stickmen.
    Engine::Node* sleeping = w.Node("Inactive stickman");
    sleeping->AddComponent<Vorn::Stickman>();
    sleeping->SetActive(false);
    BoxGroup(w, "Forty", {0, 0, 0}, {1.6f, 0.2f, 1.0f}); // 8 x 1 x 5 pieces, all on faces
    w.Node("Marker")->AddComponent<Vorn::NextLevel>();
    w.level->Init();
    EXPECT_EQ(w.level->FragmentCount(), 43) << "3 stickmen and 40 pieces; bombs and obstacles do not count";
    EXPECT_EQ(w.level->Stickmans().size(), 3u);
    EXPECT_EQ(w.level->Bombs().size(), 1u);
    EXPECT_EQ(w.level->Obstacles().size(), 1u);
    EXPECT_EQ(w.level->shapes.size(), 1u);
    ASSERT_TRUE(w.level->nextLevel);
    EXPECT_FALSE(w.level->nextLevel->GetNode()->ActiveSelf()) << "the next-level zone starts hidden";
}

TEST(Level, ClearedOnlyWhenShapesAndBrokenPiecesAreGone) {
    VoxelWorld w;
    // 0.4 long with pieces of 0.2 makes two pieces.
    BoxGroup(w, "Row", {0, 0, 0}, {0.4f, 0.2f, 0.2f});
    w.level->Init();
    EXPECT_FALSE(w.level->Cleared());
    w.level->Interact({0, 0}, 5);
    EXPECT_TRUE(w.level->shapes.empty()) << "a finished shape is dropped";
    EXPECT_EQ(w.tornado->broken.size(), 2u);
    // The test adds this piece to the level's list itself. No shapes are left at this point, so
    // the list alone decides the next two answers.
    w.level->BrokenFragments().emplace_back(w.tornado->broken[0]);
    EXPECT_FALSE(w.level->Cleared()) << "loose pieces still lie about";
    w.level->BrokenFragments().clear();
    EXPECT_TRUE(w.level->Cleared());
}

TEST(Level, DoFrameBreaksAroundTheTornado) {
    VoxelWorld w;
    BoxGroup(w, "Near", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    BoxGroup(w, "Far", {0, 0, 20}, {0.2f, 0.2f, 0.2f});
    w.level->Init();
    // DoFrame takes no position, so it has to read the tornado's. Near is 1.5 away and Far about
    // 20, so one shape breaks and is dropped while the other stays.
    w.tornado->position = {1.5f, 0};
    w.level->DoFrame();
    EXPECT_EQ(w.tornado->broken.size(), 1u);
    EXPECT_EQ(w.level->shapes.size(), 1u);
}

TEST(Level, AutoBreakBreaksAroundItselfBeforePlayBegins) {
    VoxelWorld w;
    BoxGroup(w, "Slab", {0, 0.1f, 0}, {1.0f, 0.2f, 1.0f}); // 5 x 5 pieces at x, z -0.4 .. 0.4
    Engine::Node* marker = w.Node("Marker", {0.4f, 0, 0.4f});
    // The reach is 0.25 plus a piece's radius of 0.1, so 0.35. From the corner at 0.4, 0.4 the
    // neighbours are 0.2, 0.2 and about 0.28 away, and the next pieces 0.4.
    marker->AddComponent<Vorn::AutoBreak>()->radius = 0.25f;
    w.Node("Next")->AddComponent<Vorn::NextLevel>();
    // Nothing calls Interact or DoFrame here, so whatever breaks was broken by Init itself.
    w.level->Init();
    ASSERT_EQ(w.tornado->broken.size(), 4u) << "the corner piece and its three neighbours within 0.1 + 0.25";
    for (Vorn::Fragment* piece : w.tornado->broken) {
        EXPECT_GT(piece->Position().x, 0.15f);
        // The position is a ground position, so its y is the world's z. The pieces hit are at 0.2
        // and 0.4 on both axes, and the next row is at 0.
        EXPECT_GT(piece->Position().y, 0.15f);
    }
    EXPECT_EQ(w.level->FragmentCount(), 25) << "broken pieces still count";
}

TEST(StaticVox, UnknownFileFinishesDuringInitAndIgnoresInteraction) {
    VoxelWorld w;
    auto* shape = w.Node("Junk")->AddComponent<Vorn::StaticVox>();
    auto junk = std::make_shared<Engine::BinaryAsset>();
    // Eight bytes, as long as a real tag and count, but the tag is not the one the compact form
    // starts with.
    junk->bytes = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
    shape->SetAsset(junk);
    shape->Init();
    EXPECT_TRUE(shape->Finished());
    EXPECT_FALSE(shape->block);
    // No block was made, so this call must cope without one. The reach of 100 rules out distance
    // as the reason why nothing breaks.
    shape->Interact({0, 0}, 100);
    EXPECT_TRUE(w.tornado->broken.empty());
    EXPECT_EQ(w.level->FragmentCount(), 0);
}

TEST(StaticVox, TreeSitsOnTheShapeOneCellPerFifthOfAUnit) {
    VoxelWorld w;
    auto* shape = w.Node("Thing", {3, 1, -2})->AddComponent<Vorn::StaticVox>();
    // Cells x 10..13, y 2..3, z 20..21: the footprint's middle lands on the shape's origin.
    std::vector<Cell> cells;
    // 4 x 2 x 2 cells, 16 in all. They lie away from the grid's origin so that a missing shift to
    // the middle would show.
    for (int x = 10; x <= 13; ++x)
        for (int y = 2; y <= 3; ++y)
            for (int z = 20; z <= 21; ++z)
                cells.push_back({x, y, z, 4});
    shape->SetAsset(VornFile(cells));
    shape->Init();
    ASSERT_TRUE(shape->block);
    EXPECT_FALSE(shape->Finished());
    // The node is scaled to 0.2 so that one cell is one unit in its own space.
    EXPECT_EQ(shape->GetNode()->LocalScale(), Engine::Vec3(0.2f, 0.2f, 0.2f));
    EXPECT_EQ(w.level->FragmentCount(), 16);
    const Engine::Bounds box = shape->block->meshRenderer->WorldBounds();
    // Cells 10 to 13 span 10 to 14, so the middle is 12 and each side is 2 cells, or 0.4, from the
    // shape. In z the half width is one cell, 0.2. Height is not centred: the lowest cell is 2,
    // which is 2 x 0.2 = 0.4 above the shape.
    EXPECT_NEAR(box.Min().x, 3 - 0.4f, 1e-5f);
    EXPECT_NEAR(box.Max().x, 3 + 0.4f, 1e-5f);
    EXPECT_NEAR(box.Min().y, 1 + 0.4f, 1e-5f)
        << "the grid floor, not the lowest cell, is at the shape's height";
    EXPECT_NEAR(box.Min().z, -2 - 0.2f, 1e-5f);
    // Interactions are given as x and z, so this is the shape's own place on the ground. The reach
    // covers all 16 pieces at once.
    shape->Interact({3, -2}, 10);
    EXPECT_TRUE(shape->Finished());
    EXPECT_EQ(w.tornado->broken.size(), 16u);
}

TEST(DynamicVox, OnePieceAlignedWithTheWorldPerFilledCell) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        Engine::Vec3 rotation, scale;
        size_t pieces;
    };
    // Leaves out each cell whose coordinates add up to a multiple of 3, which is 133 of 400. The
    // 267 that remain show that gaps make no pieces.
    std::vector<Cell> slab;
    for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 9; ++y)
            for (int z = 0; z <= 19; ++z)
                if ((x + y + z) % 3 != 0) slab.push_back({x, y, z, static_cast<uint8_t>(1 + z)});
    const size_t slabCount = slab.size();
    const Case cases[] = {
        {"x 0-1, y 0-9, z 0-19", slab, {0, 0, 0}, {1, 1, 1}, slabCount},
        {"one cell", {{5, 7, 9, 3}}, {0, 0, 0}, {1, 1, 1}, 1},
        {"rotated and scaled node", slab, {10, 35, -20}, {2, 3, 0.5f}, slabCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        Engine::Node* node = w.Node("Factory", {1, 2, 3});
        node->SetLocalEulerAngles(c.rotation);
        node->SetLocalScale(c.scale);
        auto* factory = node->AddComponent<Vorn::DynamicVox>();
        factory->asset = VornFile(c.cells);
        std::vector<Vorn::Fragment*> pieces;
        factory->CreateFragments([&](Vorn::Fragment* f) { pieces.push_back(f); });
        ASSERT_EQ(pieces.size(), c.pieces);
        for (Vorn::Fragment* piece : pieces) {
            Engine::Node* n = piece->GetNode();
            EXPECT_TRUE(n->ActiveInHierarchy());
            // These are world values, and they must hold for the rotated and unevenly scaled node
            // too: its own turn and scale must not reach the pieces.
            EXPECT_NEAR(Engine::Quat::Angle(n->Rotation(), Engine::Quat::Identity()), 0, 0.05f);
            const Engine::Vec3 s = n->LossyScale();
            EXPECT_NEAR(s.x, 0.2f, 1e-5f);
            EXPECT_NEAR(s.y, 0.2f, 1e-5f);
            EXPECT_NEAR(s.z, 0.2f, 1e-5f);
            EXPECT_EQ(n->Parent()->Name(), "ABC");
        }
        if (c.pieces == 1) {
            // The cell's y of 7 gives 7 x 0.2 = 1.4 under the parent, which is itself moved down
            // by 1.4. The two cancel, so a single cell lands exactly on the factory's node at 1,
            // 2, 3, wherever it was in the grid.
            EXPECT_NEAR(pieces[0]->GetNode()->LocalPosition().y, 1.4f, 1e-5f);
            EXPECT_NEAR(pieces[0]->GetNode()->Parent()->LocalPosition().y, -1.4f, 1e-5f);
            const Engine::Vec3 p = pieces[0]->GetNode()->Position();
            EXPECT_NEAR(p.x, 1, 1e-5f);
            EXPECT_NEAR(p.y, 2, 1e-5f);
            EXPECT_NEAR(p.z, 3, 1e-5f);
        }
    }
}

TEST(ShippedLevels, EveryCatalogueLevelInitialisesWithEveryKindOfShape) {
    std::set<std::type_index> kinds;
    // The lambda returns a copy of the list, and the reference keeps that copy alive. The names
    // thus outlast the world made just to read them, which is gone before the loop makes its own.
    const auto& names = [] {
        VoxelWorld w;
        return Vorn::AssetManager::LevelList();
    }();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        VoxelWorld w;
        // Starts before the level is created, so errors logged while it loads count as well as
        // those from Init.
        Engine::LogCapture log;
        Engine::Node* root = Engine::Instantiate("Levels/" + name, w.loop.World().CreateNode("Screen"));
        ASSERT_NE(root, nullptr);
        auto* level = root->GetComponent<Vorn::Level>();
        ASSERT_NE(level, nullptr);
        w.gameplay->SetLevel(level);
        level->Init();
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 0);
        EXPECT_GT(level->FragmentCount(), 0);
        EXPECT_FALSE(level->shapes.empty());
        ASSERT_TRUE(level->nextLevel);
        EXPECT_FALSE(level->nextLevel->GetNode()->ActiveSelf());
        // Records the actual type of each component. The set grows over all levels, so a kind
        // needs to appear in only one of them to pass the check at the end.
        for (Engine::Component* c : root->GetComponentsInChildren<Engine::Component>(true))
            kinds.insert(std::type_index(typeid(*c)));
        // Driving over the whole board breaks everything there is.
        auto* board = root->GetComponentInChildren<Vorn::LevelBoard>();
        ASSERT_NE(board, nullptr);
        const float cz = board->GetNode()->Position().z;
        // Steps of 1 with a reach of 2 overlap, so no spot between them is missed. The extra 1
        // carries the last step to or past the far edge when the size is not whole: a width of 7.5
        // runs from -3.75 to 4.25.
        for (float x = -board->width / 2; x <= board->width / 2 + 1; x += 1)
            for (float z = cz - board->depth / 2; z <= cz + board->depth / 2 + 1; z += 1)
                level->Interact({x, z}, 2);
        EXPECT_TRUE(level->shapes.empty());
    }
    // A kind of shape that no catalogue level uses would go untested by the loop above, so its
    // absence fails here by name.
    for (std::type_index kind :
         {std::type_index(typeid(Vorn::StaticVox)), std::type_index(typeid(Vorn::StaticGroup)),
          std::type_index(typeid(Vorn::DynamicGroup)), std::type_index(typeid(Vorn::FragmentBox)),
          std::type_index(typeid(Vorn::FragmentPillar)), std::type_index(typeid(Vorn::FragmentCollection)),
          std::type_index(typeid(Vorn::DynamicVox)), std::type_index(typeid(Vorn::AutoBreak))})
        EXPECT_TRUE(kinds.count(kind)) << kind.name();
}
