// Meshes and materials named in layouts: the built-in meshes, material files, the renderer's
// "materials" / "material" fields and the filter's "mesh" field, and instancing of what they make.
#include "engine/render/BuiltinMeshes.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Register.h"
#include "engine/scene/Layout.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace Engine;

namespace {

struct BuiltinCase {
    const char* path;
    Vec3 extents; // half size of the bounds, centred on the origin
};

const BuiltinCase BUILTINS[] = {
    {"Meshes/Cube", {0.5f, 0.5f, 0.5f}},
    {"Meshes/Sphere", {0.5f, 0.5f, 0.5f}},
    {"Meshes/Cylinder", {0.5f, 0.5f, 0.5f}},
    {"Meshes/Cone", {0.5f, 0.5f, 0.5f}},
    {"Meshes/Plane", {5, 0, 5}},
    {"Meshes/Quad", {0.5f, 0.5f, 0}},
    {"Meshes/Funnel", {0.5f, 0.5f, 0.5f}},
};

bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return (a - b).Length() <= eps;
}

} // namespace

TEST(BuiltinMeshTest, EveryMeshIsCentredLitAndWoundOutwards) {
    for (const BuiltinCase& c : BUILTINS) {
        SCOPED_TRACE(c.path);
        auto mesh = BuiltinMesh(c.path);
        ASSERT_NE(mesh, nullptr);
        ASSERT_GT(mesh->IndexCount(), 0);
        EXPECT_TRUE(Near(mesh->GetBounds().center, {})) << "centred";
        EXPECT_TRUE(Near(mesh->GetBounds().extents, c.extents, 1e-3f));
        ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
        ASSERT_EQ(mesh->UV().size(), mesh->Vertices().size());
        for (const Vec3& n : mesh->Normals())
            ASSERT_NEAR(n.Length(), 1.0f, 1e-4f);
        for (const Vec2& t : mesh->UV())
            ASSERT_TRUE(t.x >= 0 && t.x <= 1 && t.y >= 0 && t.y <= 1);
        // Front faces: (b - a) x (c - a) along the vertex normals, and no empty triangles.
        const auto& p = mesh->Vertices();
        const auto& n = mesh->Normals();
        const auto& idx = mesh->Triangles();
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vec3 cross = Vec3::Cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
            ASSERT_GT(cross.Length(), 1e-7f) << "triangle " << i / 3 << " is empty";
            ASSERT_GT(Vec3::Dot(cross, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]), 0) << "triangle " << i / 3;
        }
    }
    // The documented facings: the plane up, the quad towards a camera looking along +z.
    EXPECT_TRUE(Near(BuiltinMesh("Meshes/Plane")->Normals()[0], {0, 1, 0}));
    EXPECT_TRUE(Near(BuiltinMesh("Meshes/Quad")->Normals()[0], {0, 0, -1}));
}

TEST(BuiltinMeshTest, OnePathGivesOneSharedMeshAndUnknownPathsNone) {
    auto a = BuiltinMesh("Meshes/Sphere");
    EXPECT_EQ(BuiltinMesh("Meshes/Sphere"), a);
    EXPECT_NE(BuiltinMesh("Meshes/Cube"), a);
    for (const char* bad : {"Meshes/Torus", "Meshes/", "Cube", "meshes/Cube", "Meshes/Cube/", ""})
        EXPECT_EQ(BuiltinMesh(bad), nullptr) << bad;
}

class LayoutMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRenderComponents(); }
    void SetUp() override {
        loop = std::make_unique<VornTest::TestLoop>(dir.Path());
        RegisterRenderAssetLoaders(*loop->systems.assets);
        dir.Write("Shaders/Lit.glsl", "#pragma vorn tag Opaque\nvoid main() {}\n");
        dir.Write("Shaders/Glass.glsl",
                  "#pragma vorn blend alpha\n#pragma vorn queue transparent\nvoid main() {}\n");
    }
    // Each call writes a file of a new name: the store remembers a path that failed to load.
    Node* Load(const std::string& components) {
        const std::string name = "T" + std::to_string(++files);
        dir.Write(name + ".json", R"({"nodes":[{"name":"Thing","components":[)" + components + "]}]}");
        return Instantiate(name);
    }
    std::shared_ptr<Material> LoadMaterial(const std::string& json) {
        const std::string name = "Materials/M" + std::to_string(++files);
        dir.Write(name + ".json", json);
        return loop->systems.assets->Load<Material>(name);
    }
    int files = 0;

    VornTest::TempDir dir;
    LogCapture log;
    std::unique_ptr<VornTest::TestLoop> loop;
};

TEST_F(LayoutMeshTest, MeshAndMaterialsComeFromTheLayout) {
    dir.Write("Materials/Red.json", R"({"shader": "Shaders/Lit", "color": "#FF0000"})");
    dir.Write("Materials/Blue.json", R"({"shader": "Lit", "color": "#0000FF80"})");
    Node* a = Load(R"({"type":"MeshFilter","mesh":"Meshes/Cylinder"},
                      {"type":"MeshRenderer","materials":["Materials/Red","Materials/Blue"]})");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<MeshFilter>()->SharedMesh(), BuiltinMesh("Meshes/Cylinder"));
    const auto& ms = a->GetComponent<MeshRenderer>()->SharedMaterials();
    ASSERT_EQ(ms.size(), 2u);
    ASSERT_TRUE(ms[0] && ms[1]);
    EXPECT_EQ(ms[0]->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_NEAR(ms[1]->GetColor().a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(ms[0]->GetShader(), ms[1]->GetShader()) << "\"Lit\" and \"Shaders/Lit\" are one shader";

    Node* b = Load(
        R"({"type":"MeshFilter","mesh":"Meshes/Cylinder"},{"type":"MeshRenderer","material":"Materials/Red"})");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->SharedMaterial(), ms[0]) << "one file, one shared material";
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->SharedMaterials().size(), 1u);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->SharedMesh(), a->GetComponent<MeshFilter>()->SharedMesh());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
}

TEST_F(LayoutMeshTest, BadPathsAreLayoutErrorsNamingNodeAndPath) {
    struct Case {
        const char* components;
        const char* named;
    };
    const Case cases[] = {
        {R"({"type":"MeshFilter","mesh":"Meshes/Torus"})", "Meshes/Torus"},
        {R"({"type":"MeshFilter","mesh":"Meshes/../../etc/passwd"})", "Meshes/../../etc/passwd"},
        {R"({"type":"MeshFilter","mesh":7})", "mesh path"},
        {R"({"type":"MeshRenderer","materials":["Materials/Missing"]})", "Materials/Missing"},
        {R"({"type":"MeshRenderer","material":"Materials/Missing"})", "Materials/Missing"},
        {R"({"type":"MeshRenderer","materials":"Materials/Missing"})", "expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        log.Clear();
        Node* n = Load(c.components);
        ASSERT_NE(n, nullptr) << "the rest of the layout still loads";
        EXPECT_GE(log.CountContaining("node 'Thing'"), 1);
        EXPECT_GE(log.CountContaining(c.named), 1);
        if (auto* f = n->GetComponent<MeshFilter>()) {
            EXPECT_EQ(f->SharedMesh(), nullptr);
        }
        if (auto* r = n->GetComponent<MeshRenderer>()) {
            EXPECT_EQ(r->SharedMaterial(), nullptr);
        }
    }
}

TEST_F(LayoutMeshTest, MaterialFilesSetWhatMaterialsHold) {
    auto m = LoadMaterial(R"({"shader": "Shaders/Glass", "color": [0.5, 0.25, 1, 0.5], "mainTexture": null,
        "textureOffset": [0.25, 0.5], "transparent": true, "floats": {"_Glow": 1.5},
        "colors": {"_RimColor": "#FFFFFF"}, "vectors": {"_Wind": [1, 2, 3, 4]}})");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetColor(), (Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(m->MainTextureOffset(), (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(m->RenderQueue(), QUEUE_TRANSPARENT);
    EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 1.5f);
    EXPECT_EQ(m->GetVector("_RimColor"), (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(m->GetVector("_Wind"), (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(log.CountAt(LogLevel::Error) + log.CountAt(LogLevel::Warning), 0);

    m.reset();
    auto q = LoadMaterial(R"({"shader": "Shaders/Lit", "renderQueue": 2450})");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->RenderQueue(), 2450);
}

TEST_F(LayoutMeshTest, BadMaterialFiles) {
    struct Case {
        const char* json;
        bool loads;       // a material comes back (bad values fall back to defaults)
        const char* said; // in the log
    };
    const Case cases[] = {
        {"not json", false, "not a JSON object"},
        {"[1, 2]", false, "not a JSON object"},
        {R"({"color": "#FFFFFF"})", false, "names no \"shader\""},
        {R"({"shader": "Shaders/Nope"})", false, "Shaders/Nope"},
        {R"({"shader": 3})", false, "shader path"},
        {R"({"shader": "Shaders/Lit", "color": "#GG0000"})", true, "\"color\""},
        {R"({"shader": "Shaders/Lit", "mainTexture": "Sprites/none"})", true, "Sprites/none"},
        {R"({"shader": "Shaders/Lit", "renderQueue": -4})", true, "renderQueue"},
        {R"({"shader": "Shaders/Lit", "floats": {"_A": "x"}})", true, "floats._A"},
        {R"({"shader": "Shaders/Lit", "transparent": true})", true, "does not blend"},
        {R"({"shader": "Shaders/Lit", "colour": "#FFFFFF"})", true, "unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        auto m = LoadMaterial(c.json);
        EXPECT_EQ(m != nullptr, c.loads);
        EXPECT_GE(log.CountContaining(c.said), 1);
        EXPECT_GE(log.CountContaining("Materials/M"), 1) << "the file is named";
        if (m) {
            EXPECT_EQ(m->GetColor(), Color::White());
            EXPECT_EQ(m->MainTexture(), nullptr);
            EXPECT_FLOAT_EQ(m->GetFloat("_A"), 0);
        }
    }
}

TEST(LayoutMeshInstancingTest, ManyRenderersOfOneBuiltinMeshAndMaterialDrawOnce) {
    VornTest::RenderLoop r;
    RegisterRenderComponents();
    r.AddCamera({0, 0, -30});
    std::string error;
    auto layout = Layout::Parse("Balls", R"({"nodes":[{"name":"Ball","components":[
        {"type":"MeshFilter","mesh":"Meshes/Sphere"},{"type":"MeshRenderer","material":"Materials/LitWhite"}]}]})",
                                error);
    ASSERT_NE(layout, nullptr) << error;
    constexpr int COUNT = 200;
    for (int i = 0; i < COUNT; ++i) {
        Node* n = Instantiate(*layout);
        ASSERT_NE(n, nullptr);
        n->SetPosition({static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 5, 0});
    }
    FrameStats s = r.Frame();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instances, COUNT);
}

TEST(ShippedMaterialsTest, EveryMaterialLoadsWithItsShader) {
    VornTest::TestLoop loop;
    RegisterRenderAssetLoaders(*loop.systems.assets);
    LogCapture log;
    const std::filesystem::path folder = std::filesystem::path(VORN_ASSETS_DIR) / "Materials";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string path = std::string(MATERIAL_FOLDER) + entry.path().stem().string();
        SCOPED_TRACE(path);
        auto m = loop.systems.assets->Load<Material>(path);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->GetShader(), nullptr);
        ++count;
    }
    EXPECT_GE(count, 1);
    EXPECT_EQ(log.CountAt(LogLevel::Error) + log.CountAt(LogLevel::Warning), 0);
}
