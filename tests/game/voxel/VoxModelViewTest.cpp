// Whole voxel models on layout nodes: meshed once at the set scale with the palette material,
// shared between views of one file, and one clear error for a file that cannot be used.
#include "game/voxel/VoxModelView.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Register.h"
#include "engine/scene/Layout.h"
#include "game/voxel/Register.h"
#include "tests/game/voxel/VoxFileBuilder.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;
using Vorn::VoxModelView;

namespace {

class VoxModelViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRenderComponents();
        Vorn::RegisterVoxelComponents();
    }
    void SetUp() override {
        // The loop is rooted in the temporary directory, so the asset paths in the tests resolve
        // to the files written below.
        loop = std::make_unique<VornTest::TestLoop>(dir.Path());
        RegisterRenderAssetLoaders(*loop->systems.assets);
        // VoxelLit is what a view without a material of its own is expected to use; Other is
        // reached only through Materials/Other.
        dir.Write("Shaders/VoxelLit.glsl", "#pragma vorn tag Opaque\nvoid main() {}\n");
        dir.Write("Shaders/Other.glsl", "void main() {}\n");
        dir.Write("Materials/Other.json", R"({"shader": "Shaders/Other"})");
        // Footprint 2 x 3 cells, three cells high (the top one alone), in the compact form.
        std::vector<voxel_test::Record> cells;
        // The first two fields of a record span the footprint and the third is the height, so
        // these six cells make the floor layer.
        for (uint8_t x = 0; x < 2; ++x)
            for (uint8_t z = 0; z < 3; ++z)
                cells.push_back({x, z, 0, 1});
        // Height 2 with nothing at height 1: the model is three cells high although its middle
        // layer is empty.
        cells.push_back({1, 1, 2, 2});
        WriteBytes("Voxels/block.vorn", voxel_test::VornFile(cells, voxel_test::TestPalette()));
        WriteBytes("Voxels/empty.vorn", voxel_test::VornFile({}, voxel_test::TestPalette()));
        dir.Write("Voxels/garbage.vorn", "this is no voxel file");
    }
    // The string is built from a pair of iterators, so zero bytes in the voxel data are kept and
    // do not end it early.
    void WriteBytes(const std::string& path, const voxel_test::Bytes& bytes) {
        dir.Write(path, std::string(bytes.begin(), bytes.end()));
    }
    // The fields are pasted straight after the component's type, so they must be empty or start
    // with a comma, as in ,"scale":0.5. The node itself is scaled by 2, which lets a test tell the
    // size of a cell from the node's transform.
    Node* Load(const std::string& name, const std::string& fields) {
        dir.Write("T.json", R"({"nodes":[{"name":")" + name +
                                R"(","scale":[2,2,2],"components":[{"type":"VoxModelView")" + fields +
                                "}]}]}");
        // Each call overwrites the same T.json, so a copy still held from an earlier call must go
        // before Instantiate asks for "T" again.
        loop->systems.assets->ReleaseUnused();
        return Instantiate("T");
    }

    // Members are destroyed in reverse order, so the loop goes first, while the directory it reads
    // from and the log capture still exist.
    VornTest::TempDir dir;
    LogCapture log;
    std::unique_ptr<VornTest::TestLoop> loop;
};

} // namespace

TEST_F(VoxModelViewTest, MeshesTheWholeModelAtTheCellSize) {
    Node* n = Load("Truck", R"(,"asset":"Voxels/block.vorn","scale":0.5)");
    ASSERT_NE(n, nullptr);
    auto* filter = n->GetComponent<MeshFilter>();
    auto* renderer = n->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && renderer);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    EXPECT_EQ(filter->SharedMesh(), n->GetComponent<VoxModelView>()->Mesh());
    // Footprint centred on the node, floor at its height, 0.5 units a cell.
    const Bounds& b = filter->SharedMesh()->GetBounds();
    // Two cells of 0.5 make a width of 1, half on each side of the node; three cells make a depth
    // of 1.5, so 0.75 each way. Height is not centred: it runs from 0 to 3 * 0.5 = 1.5. The node's
    // scale of 2 does not show in these bounds.
    EXPECT_NEAR(b.Min().x, -0.5f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.Min().z, -0.75f, 1e-5f);
    EXPECT_NEAR(b.Max().z, 0.75f, 1e-5f);
    EXPECT_NEAR(b.Min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 1.5f, 1e-5f);
    EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 2})) << "the node's own transform is left alone";
    // The palette material on the level's lit shader.
    auto material = renderer->SharedMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_EQ(material->GetShader()->Name(), "VoxelLit");
    ASSERT_NE(material->MainTexture(), nullptr);
    EXPECT_EQ(material->MainTexture()->Width(), 256);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(VoxModelViewTest, ViewsOfOneFileShareMeshAndMaterial) {
    Node* a = Load("A", R"(,"asset":"Voxels/block.vorn")");
    Node* b = Load("B", R"(,"asset":"Voxels/block.vorn")");
    // C differs from A only in scale and D only in material, so each shows that its one field
    // keeps the views from sharing the wrong object.
    Node* bigger = Load("C", R"(,"asset":"Voxels/block.vorn","scale":0.4)");
    Node* other = Load("D", R"(,"asset":"Voxels/block.vorn","material":"Materials/Other")");
    ASSERT_TRUE(a && b && bigger && other);
    auto mesh = [](Node* n) { return n->GetComponent<MeshFilter>()->SharedMesh(); };
    auto material = [](Node* n) { return n->GetComponent<MeshRenderer>()->SharedMaterial(); };
    EXPECT_EQ(mesh(a), mesh(b));
    EXPECT_EQ(material(a), material(b));
    // Extents are half sizes: two cells of 0.2 are 0.4 wide, which gives 0.2. At scale 0.4 the
    // same cells give 0.4.
    EXPECT_NEAR(mesh(a)->GetBounds().extents.x, 0.2f, 1e-5f) << "0.2 units a cell by default";
    EXPECT_NE(mesh(bigger), mesh(a));
    EXPECT_NEAR(mesh(bigger)->GetBounds().extents.x, 0.4f, 1e-5f);
    EXPECT_NE(material(other), material(a));
    EXPECT_EQ(material(other)->GetShader()->Name(), "Other");
    EXPECT_NE(material(other)->MainTexture(), nullptr) << "the palette goes on the chosen material too";
}

TEST_F(VoxModelViewTest, AFileThatCannotBeUsedIsOneErrorAndNothingDrawn) {
    struct Case {
        const char* asset;
        LogLevel level;
        const char* said;
    };
    // A path leading out of the asset root is reported just like a missing file. The last row is a
    // well-formed file without cells, which rates a warning and no error.
    const Case cases[] = {
        {"Voxels/missing.vorn", LogLevel::Error, "'Voxels/missing.vorn' could not be found or read"},
        {"../outside.vorn", LogLevel::Error, "'../outside.vorn' could not be found or read"},
        {"", LogLevel::Error, "names no voxel file"},
        {"Voxels/garbage.vorn", LogLevel::Error, "'Voxels/garbage.vorn' is not a voxel file"},
        {"Voxels/empty.vorn", LogLevel::Warning, "'Voxels/empty.vorn' holds no voxels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        // All rows share the fixture's log, so without this the counts of earlier rows would add
        // to the next.
        log.Clear();
        Node* n = Load("Sell Machine", std::string(R"(,"asset":")") + c.asset + "\"");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(log.CountContaining("VoxModelView on 'Sell Machine'"), 1);
        EXPECT_EQ(log.CountContaining(c.said), 1);
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.level == LogLevel::Error ? 1 : 0)
            << "one error, not several";
        auto* filter = n->GetComponent<MeshFilter>();
        // Either outcome counts as nothing drawn: the component was never added, or it is there
        // but holds no mesh.
        EXPECT_TRUE(filter == nullptr || filter->SharedMesh() == nullptr);
        auto* renderer = n->GetComponent<MeshRenderer>();
        EXPECT_TRUE(renderer == nullptr || renderer->SharedMaterials().empty());
        EXPECT_EQ(n->GetComponent<VoxModelView>()->Mesh(), nullptr);
    }
}
