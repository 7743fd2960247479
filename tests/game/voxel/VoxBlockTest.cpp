// The block tree of a voxel object: how footprints split, where children sit, which pieces a touch
// releases, and the palette material and cube meshes the tree is drawn with.
#include "game/voxel/VoxBlock.h"
#include "game/voxel/VoxFragment.h"
#include "game/voxel/VoxShapes.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace voxel_world_test;
using Vorn::VoxBlock;

namespace {

/// Builds the tree of a model under a node scaled like a static voxel shape (0.2 units per cell).
VoxBlock* BuildTree(VoxelWorld& w, Vorn::VoxModel& model) {
    Engine::Node* shape = w.Node("Shape");
    VoxBlock* root = VoxBlock::Create(model, model.xm, model.xM, model.zm, model.zM, shape);
    shape->SetLocalScale({0.2f, 0.2f, 0.2f});
    return root;
}

std::vector<VoxBlock*> Children(const VoxBlock& block) {
    std::vector<VoxBlock*> out;
    for (const auto& c : *block.children)
        out.push_back(c.Get());
    return out;
}

/// World-space box of a block's mesh, rounded to 1e-4 for comparisons.
Engine::Bounds MeshBox(const VoxBlock& block) {
    return block.meshRenderer->WorldBounds();
}

void ExpectNear(Engine::Vec3 a, Engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(VoxBlock, QuadrantsOfAFootprintInOrderAndLinedUpWithTheRoot) {
    struct Case {
        const char* name;
        int xM, zM;
        struct Child {
            int x0, x1, z0, z1;
        };
        std::vector<Child> children;
    };
    const Case cases[] = {
        {"3 x 3 splits into 2 x 2, 1 x 2, 2 x 1, 1 x 1",
         2,
         2,
         {{0, 1, 0, 1}, {2, 2, 0, 1}, {0, 1, 2, 2}, {2, 2, 2, 2}}},
        {"2 x 1 splits into two columns (orders 1 and 2)", 1, 0, {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        {"1 x 2 splits into two columns (orders 1 and 3)", 0, 1, {{0, 0, 0, 0}, {0, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        auto model = SolidModel(0, c.xM, 0, 1, 0, c.zM);
        VoxBlock* root = BuildTree(w, *model);
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(root->IsColumn());
        const auto children = Children(*root);
        ASSERT_EQ(children.size(), c.children.size());
        const float midX = static_cast<float>(c.xM + 1) / 2.0f,
                    midZ = static_cast<float>(c.zM + 1) / 2.0f; // the root's footprint middle
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& expected = c.children[i];
            const VoxBlock& child = *children[i];
            const int wx = expected.x1 - expected.x0 + 1, wz = expected.z1 - expected.z0 + 1;
            EXPECT_EQ(child.IsColumn(), wx == 1 && wz == 1);
            EXPECT_FLOAT_EQ(child.Radius(), wx * wz == 1 ? 0.1f : 0.1f * std::hypot(float(wx), float(wz)));
            EXPECT_FALSE(child.GetNode()->ActiveSelf()) << "hidden until the parent breaks";
            EXPECT_EQ(child.meshFilter->SharedMesh(), nullptr) << "no mesh before it is shown";
            EXPECT_EQ(child.collider->Mesh(), nullptr);
            children[i]->EnsureMeshes();
            // The child's mesh covers exactly its cells in the root's frame.
            const Engine::Bounds box = MeshBox(child);
            ExpectNear(box.Min(), {(static_cast<float>(expected.x0) - midX) * 0.2f, 0,
                                   (static_cast<float>(expected.z0) - midZ) * 0.2f});
            ExpectNear(box.Max(), {(static_cast<float>(expected.x1 + 1) - midX) * 0.2f, 0.4f,
                                   (static_cast<float>(expected.z1 + 1) - midZ) * 0.2f});
        }
    }
}

TEST(VoxBlock, SingleColumnModelReleasesItsVoxelsBottomFirstOnFirstTouch) {
    VoxelWorld w;
    // Colour 0 at y = 2 widens nothing here and leaves a gap in the column.
    auto model = ModelOf({{4, 0, 7, 11}, {4, 1, 7, 12}, {4, 3, 7, 13}, {4, 4, 7, 14}, {4, 5, 7, 15}});
    VoxBlock* root = BuildTree(w, *model);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->IsColumn());
    EXPECT_FLOAT_EQ(root->Radius(), 0.1f);
    EXPECT_EQ(w.level->FragmentCount(), 5);
    ASSERT_EQ(root->fragments->size(), 5u);
    for (const auto& f : *root->fragments)
        EXPECT_FALSE(f->GetNode()->ActiveSelf());

    root->Interact({0, 0}, 0.01f);
    EXPECT_TRUE(root->Broken());
    EXPECT_TRUE(root->Finished());
    ASSERT_EQ(w.tornado->broken.size(), 5u);
    const float heights[] = {0.5f, 1.5f, 3.5f, 4.5f, 5.5f};
    for (size_t i = 0; i < 5; ++i) {
        Vorn::Fragment* piece = w.tornado->broken[i];
        EXPECT_EQ(piece, (*root->fragments)[i].Get()) << "handed over in column order";
        EXPECT_TRUE(piece->GetNode()->ActiveInHierarchy());
        EXPECT_FLOAT_EQ(piece->GetNode()->LocalPosition().y, heights[i]);
        EXPECT_FLOAT_EQ(piece->Radius(), Vorn::VoxFragment::RADIUS);
    }
}

TEST(VoxBlock, TouchAtExactlyRadiusPlusReachBreaks) {
    struct Case {
        float reach;
        bool breaks;
    };
    for (const Case c : {Case{0.4f, true}, Case{0.3999f, false}}) {
        SCOPED_TRACE(c.reach);
        VoxelWorld w;
        auto model = ModelOf({{0, 0, 0, 7}});
        VoxBlock* column = BuildTree(w, *model); // at the origin, Radius 0.1
        ASSERT_NE(column, nullptr);
        column->Interact({0.5f, 0}, c.reach);
        EXPECT_EQ(column->Broken(), c.breaks);
        EXPECT_EQ(w.tornado->broken.size(), c.breaks ? 1u : 0u);
    }
}

TEST(VoxBlock, HiddenCellsAreNoPieces) {
    VoxelWorld w;
    auto model = SolidModel(0, 2, 0, 2, 0, 2);
    VoxBlock* root = BuildTree(w, *model);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(model->optimized);
    // The centre cell of the 3 x 3 x 3 cube cannot be seen: its column keeps its bottom and top.
    EXPECT_EQ(model->GetCellColor(1, 1, 1), 0);
    EXPECT_EQ(w.level->FragmentCount(), 26);
    const VoxBlock* centre = Children(*Children(*root)[0])[3]; // quadrant 1, then its quadrant 4: (1, 1)
    ASSERT_TRUE(centre->IsColumn());
    ASSERT_EQ(centre->fragments->size(), 2u);
    EXPECT_FLOAT_EQ((*centre->fragments)[0]->GetNode()->LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ((*centre->fragments)[1]->GetNode()->LocalPosition().y, 2.5f);
}

TEST(VoxBlock, TouchOnOneQuadrantBreaksOnlyThatChild) {
    VoxelWorld w;
    auto model = SolidModel(0, 7, 0, 0, 0, 7);
    VoxBlock* root = BuildTree(w, *model);
    ASSERT_NE(root, nullptr);
    // Cell (0, 0) is centred at (-0.7, -0.7) in the world; a touch of 0.05 reaches its column only.
    root->Interact({-0.7f, -0.7f}, 0.05f);
    EXPECT_TRUE(root->Broken());
    EXPECT_FALSE(root->meshRenderer->Enabled());
    EXPECT_FALSE(root->collider->Enabled());
    EXPECT_EQ(root->meshFilter->SharedMesh(), nullptr) << "a broken block lets its meshes go";
    EXPECT_EQ(root->collider->Mesh(), nullptr);
    const auto quadrants = Children(*root);
    ASSERT_EQ(quadrants.size(), 4u);
    EXPECT_TRUE(quadrants[0]->Broken());
    EXPECT_EQ(quadrants[0]->meshFilter->SharedMesh(), nullptr) << "broken as it was shown: never meshed";
    const int footprints[4][4] = {{0, 3, 0, 3}, {4, 7, 0, 3}, {0, 3, 4, 7}, {4, 7, 4, 7}};
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(quadrants[i]->GetNode()->ActiveInHierarchy()) << "shown";
        EXPECT_FALSE(quadrants[i]->Broken()) << "out of reach, whole";
        EXPECT_TRUE(quadrants[i]->meshRenderer->Enabled());
        // Shown with the meshes of its footprint, as made from the model the tree was cut from.
        const auto& f = footprints[i];
        std::shared_ptr<Engine::Mesh> expected;
        std::shared_ptr<const Engine::CollisionMesh> expectedCollider;
        VoxBlock::MakeMesh(*model, f[0], f[1], f[2], f[3], expected, expectedCollider);
        ASSERT_NE(expected, nullptr);
        const auto& mesh = quadrants[i]->meshFilter->SharedMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Vertices(), expected->Vertices());
        EXPECT_EQ(mesh->UV(), expected->UV());
        EXPECT_EQ(mesh->Triangles(), expected->Triangles());
        ASSERT_NE(quadrants[i]->collider->Mesh(), nullptr);
        ASSERT_NE(expectedCollider, nullptr);
        EXPECT_EQ(quadrants[i]->collider->Mesh()->positions, expectedCollider->positions);
        EXPECT_EQ(quadrants[i]->collider->Mesh()->indices, expectedCollider->indices);
    }
    ASSERT_EQ(w.tornado->broken.size(), 1u);
    ExpectNear(w.tornado->broken[0]->GetNode()->Position(), {-0.7f, 0.1f, -0.7f});
    EXPECT_FALSE(root->Finished());
    EXPECT_EQ(root->children->size(), 4u);
}

TEST(VoxBlock, FinishesWhenEveryColumnIsReleased) {
    VoxelWorld w;
    auto model = SolidModel(0, 3, 0, 0, 0, 2);
    VoxBlock* root = BuildTree(w, *model);
    ASSERT_NE(root, nullptr);
    root->Interact({0, 0}, 10);
    EXPECT_TRUE(root->Finished());
    EXPECT_TRUE(root->children->empty());
    EXPECT_EQ(w.tornado->broken.size(), 12u);
    EXPECT_EQ(w.level->FragmentCount(), 12);
}

TEST(VoxBlock, EmptyFootprintHasNoBlock) {
    VoxelWorld w;
    auto model = ModelOf({{0, 0, 0, 3}});
    EXPECT_EQ(VoxBlock::Create(*model, 5, 9, 5, 9, w.Node("Shape")), nullptr);
    EXPECT_EQ(VoxBlock::Create(*model, 1, 0, 0, 0, w.Node("Shape")), nullptr) << "minimum above maximum";
    EXPECT_FALSE(model->optimized) << "nothing was built, so nothing was cleared";
}

TEST(VoxBlock, QuadrantsWithoutAFilledCellHaveNoChild) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        size_t children;
    };
    const Case cases[] = {
        {"corners but the far one", {{0, 0, 0, 1}, {3, 0, 0, 2}, {0, 0, 3, 3}}, 3},
        {"one corner and its opposite", {{0, 0, 0, 1}, {3, 2, 3, 2}}, 2},
        {"every corner", {{0, 0, 0, 1}, {3, 0, 0, 2}, {0, 0, 3, 3}, {3, 0, 3, 4}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        auto model = ModelOf(c.cells);
        VoxBlock* root = BuildTree(w, *model);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->children->size(), c.children);
        EXPECT_EQ(w.level->FragmentCount(), static_cast<int>(c.cells.size()));
    }
}

TEST(VoxBlock, TreesOfTheSameGridShareWhatTheyAreMeshedFrom) {
    VoxelWorld w;
    auto a = SolidModel(0, 3, 0, 1, 0, 3);
    auto b = SolidModel(0, 3, 0, 1, 0, 3);
    auto other = SolidModel(0, 3, 0, 2, 0, 3);
    const auto shared = w.Assets().BlockMeshesFor(*a);
    EXPECT_EQ(w.Assets().BlockMeshesFor(*b), shared) << "same grid and bounds";
    EXPECT_NE(w.Assets().BlockMeshesFor(*other), shared);
    EXPECT_TRUE(shared->HasCells(3, 3, 3, 3));
    EXPECT_FALSE(shared->HasCells(4, 9, 0, 3)) << "outside the cells";
}

TEST(VoxBlock, SolidModelRootMeshIsSixQuads) {
    auto model = SolidModel(0, 63, 0, 63, 0, 63, 9);
    std::shared_ptr<Engine::Mesh> mesh;
    std::shared_ptr<const Engine::CollisionMesh> collider;
    VoxBlock::MakeMesh(*model, 0, 63, 0, 63, mesh, collider);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 24);
    EXPECT_EQ(mesh->IndexCount(), 36);
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->Validate(), "");
    ExpectNear(mesh->GetBounds().Min(), {-32, 0, -32});
    ExpectNear(mesh->GetBounds().Max(), {32, 64, 32});
}

TEST(VoxBlock, ShowsTheCollisionMeshOrTheRenderMeshWhenThereIsNone) {
    VoxelWorld w;
    auto model = ModelOf({{0, 0, 0, 5}, {1, 0, 0, 5}});
    VoxBlock* block = BuildTree(w, *model);
    ASSERT_NE(block, nullptr);
    std::shared_ptr<Engine::Mesh> mesh;
    VoxBlock::MakeMesh(*model, 0, 1, 0, 0, mesh);
    block->Set(mesh, nullptr, model->material);
    EXPECT_EQ(block->meshFilter->SharedMesh(), mesh);
    EXPECT_EQ(block->meshRenderer->SharedMaterial(), model->material);
    ASSERT_NE(block->collider->Mesh(), nullptr);
    EXPECT_EQ(block->collider->Mesh()->positions, mesh->Vertices());
    EXPECT_EQ(block->collider->Mesh()->indices.size(), mesh->Triangles().size());
}

TEST(VoxPalette, MaterialCarriesThePaletteAsAPointFilteredTexture) {
    VoxelWorld w;
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    auto base = Engine::Material::Create(nullptr);
    base->SetColor({0.5f, 0.25f, 1, 1});
    auto material = Vorn::VoxModel::CreateMaterialFromPalette(palette, base.get());
    ASSERT_NE(material, nullptr);
    EXPECT_NE(material, base);
    EXPECT_EQ(material->GetColor(), base->GetColor()) << "a copy of the base";
    EXPECT_EQ(base->MainTexture(), nullptr) << "the base is left alone";
    const auto& texture = material->MainTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 256);
    EXPECT_EQ(texture->Height(), 1);
    EXPECT_EQ(texture->Desc().filter, Engine::TextureFilter::Point);
    EXPECT_TRUE(texture->Desc().srgb);
    EXPECT_FALSE(texture->Desc().mipmaps);
    EXPECT_EQ(texture->Pixels(), palette) << "texel k is palette entry k, bytes as they are";
    EXPECT_NE(Vorn::VoxModel::CreateMaterialFromPalette(palette, base.get())->MainTexture(), texture)
        << "each model owns its texture";
}

TEST(VoxPalette, CubesAndBlockMeshesSampleTheCentreOfTexelColourMinusOne) {
    VoxelWorld w;
    for (int color : {1, 2, 128, 255}) {
        SCOPED_TRACE(color);
        const float u = (static_cast<float>(color) - 0.5f) / 256.0f;
        auto cube = w.Assets().NewCubeMesh(color);
        ASSERT_EQ(cube->VertexCount(), w.Assets().cubeMesh->VertexCount());
        EXPECT_EQ(cube->Vertices(), w.Assets().cubeMesh->Vertices());
        EXPECT_EQ(cube->Triangles(), w.Assets().cubeMesh->Triangles());
        for (const Engine::Vec2& uv : cube->UV()) {
            EXPECT_FLOAT_EQ(uv.x, u);
            EXPECT_FLOAT_EQ(uv.y, 0.5f);
        }
        auto model = ModelOf({{3, 0, 3, static_cast<uint8_t>(color)}});
        std::shared_ptr<Engine::Mesh> mesh;
        VoxBlock::MakeMesh(*model, 3, 3, 3, 3, mesh);
        ASSERT_NE(mesh, nullptr);
        for (const Engine::Vec2& uv : mesh->UV())
            EXPECT_FLOAT_EQ(uv.x, u);
    }
}

TEST(VoxPalette, UnitCubeIsCentredWithOutwardFaces) {
    auto cube = Vorn::AssetManager::MakeUnitCube();
    ExpectNear(cube->GetBounds().Min(), {-0.5f, -0.5f, -0.5f});
    ExpectNear(cube->GetBounds().Max(), {0.5f, 0.5f, 0.5f});
    const auto& p = cube->Vertices();
    const auto& t = cube->Triangles();
    ASSERT_EQ(t.size(), 36u);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Engine::Vec3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
        const Engine::Vec3 normal = Engine::Vec3::Cross(b - a, c - a);
        EXPECT_GT(Engine::Vec3::Dot(normal, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " faces out";
        EXPECT_GT(Engine::Vec3::Dot(normal, cube->Normals()[t[i]]), 0);
    }
}
