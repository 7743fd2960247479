// Instanced batching and culling, counted by the null backend: what is drawn in how many calls.
#include "tests/engine/render/RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Engine;
using VornTest::CubeMesh;
using VornTest::RenderLoop;

namespace {

std::shared_ptr<Shader> TestShader(const char* pragmas = "") {
    return Shader::FromSource("Test", std::string(pragmas) + "\nvoid main() {}\n");
}

// `count` single-voxel pieces of 7 palette colours in a grid in front of the camera, each with
// its own mesh (same geometry, its own palette coordinate), sharing one material.
std::vector<Node*> AddPieces(RenderLoop& r, int count, const std::shared_ptr<Material>& material) {
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
        float c = static_cast<float>(i % 7 + 1);
        Node* n =
            r.AddObject(CubeMesh({(c - 0.5f) / 256.0f, 0.5f}), material,
                        {static_cast<float>(i % 40) * 0.2f - 4, static_cast<float>(i / 40 % 40) * 0.2f - 4,
                         static_cast<float>(i / 1600) * 0.2f});
        n->SetLocalScale({0.1f, 0.1f, 0.1f});
        nodes.push_back(n);
    }
    return nodes;
}

} // namespace

TEST(BatchingTest, DrawCallsStayTheSameWhateverThePieceCount) {
    for (int count : {1, 100, 1000, 5000}) {
        RenderLoop r;
        r.AddCamera();
        AddPieces(r, count, Material::Create(TestShader()));
        FrameStats s = r.Frame();
        EXPECT_EQ(s.drawCalls, 1) << count << " pieces";
        EXPECT_EQ(s.triangles, 12 * count) << count << " pieces";
        EXPECT_EQ(s.instances, count);
    }
}

TEST(BatchingTest, WhatSplitsABatch) {
    auto shader = TestShader();
    auto base = Material::Create(shader);
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Material>()> second; // material of the second half
        int drawCalls;
    };
    auto tinted = [&] {
        auto m = Material::Copy(*base);
        m->SetColor({1, 0, 0, 1});
        m->SetMainTextureOffset({0.25f, 0});
        return m;
    };
    auto textured = [&] {
        auto m = Material::Copy(*base);
        m->SetMainTexture(Texture::Create({}));
        return m;
    };
    auto otherFloat = [&] {
        auto m = Material::Copy(*base);
        m->SetFloat("_Glow", 2);
        return m;
    };
    auto otherShader = [&] { return Material::Create(TestShader()); };
    const Case cases[] = {
        {"the same material", [&] { return base; }, 1},
        {"a copy differing only in colour and offset", tinted, 1},
        {"another main texture", textured, 2},
        {"another float property", otherFloat, 2},
        {"another shader", otherShader, 2},
    };
    for (const Case& c : cases) {
        RenderLoop r;
        r.AddCamera();
        AddPieces(r, 50, base);
        AddPieces(r, 50, c.second());
        EXPECT_EQ(r.Frame().drawCalls, c.drawCalls) << c.what;
    }
}

TEST(BatchingTest, CullingByFrustumAndLayerMask) {
    RenderLoop r;
    Camera* cam = r.AddCamera({0, 0, -10});
    cam->SetCullingMask(~(1 << 10));
    auto m = Material::Create(TestShader());
    r.AddObject(CubeMesh(), m, {0, 0, 0});     // in view
    r.AddObject(CubeMesh(), m, {0, 0, -20});   // behind the camera
    r.AddObject(CubeMesh(), m, {500, 0, 0});   // far to the side
    r.AddObject(CubeMesh(), m, {0, 0, 2000});  // past the far plane
    r.AddObject(CubeMesh(), m, {1, 0, 0}, 10); // layer not in the mask
    Node* partly = r.AddObject(CubeMesh(), m, {0, 0, 0});
    partly->SetPosition({7.8f, 0, 0}); // straddles the right edge (half width 7.7)
    FrameStats s = r.Frame();
    EXPECT_EQ(s.instances, 2);
    EXPECT_EQ(s.drawCalls, 1);
}

TEST(BatchingTest, CullingFollowsWhatMovedOrChangedSinceTheLastFrame) {
    RenderLoop r;
    r.AddCamera({0, 0, -10});
    Camera* side = r.AddCamera({500, 0, -10});
    auto m = Material::Create(TestShader());
    Node* mover = r.AddObject(CubeMesh(), m, {0, 0, 0});
    Node* child = r.AddObject(CubeMesh(), m, {1, 0, 0});
    child->SetParent(mover, true);
    r.AddObject(CubeMesh(), m, {-1, 0, 0}); // never moves
    EXPECT_EQ(r.Frame().instances, 3);
    EXPECT_EQ(r.Frame().instances, 3); // the same again from the kept state
    // The parent moves into the side camera's view and takes its child along.
    mover->SetPosition({500, 0, 0});
    EXPECT_EQ(r.Frame().instances, 3);
    side->SetCullingMask(0);
    EXPECT_EQ(r.Frame().instances, 1);
    // An edited mesh is culled by its new bounds, a layer change is seen at once.
    side->SetCullingMask(0);
    mover->SetPosition({0, 0, 0});
    EXPECT_EQ(r.Frame().instances, 3);
    Mesh* mesh = mover->GetComponent<MeshFilter>()->SharedMesh().get();
    std::vector<Vec3> away = mesh->Vertices();
    for (Vec3& p : away)
        p = p + Vec3{0, 0, -50}; // behind the camera
    mesh->SetVertices(away);
    child->SetLayer(5);
    side->SetCullingMask(1 << 5);
    child->SetPosition({500, 0, 0});
    EXPECT_EQ(r.Frame().instances, 2); // the main camera: the one that never moved; the side one: the child
}

TEST(BatchingTest, EachCameraDrawsItsOwnPassInDepthOrder) {
    RenderLoop r;
    Camera* a = r.AddCamera({0, 0, -10});
    Camera* b = r.AddCamera({0, 0, -10});
    a->SetDepth(5);
    b->SetDepth(-5);
    b->SetCullingMask(1 << 3);
    auto m = Material::Create(TestShader());
    r.AddObject(CubeMesh(), m, {}, 0);
    r.AddObject(CubeMesh(), m, {}, 3);
    std::vector<Camera*> order;
    struct Hook : Component, CameraRenderHook {
        std::vector<Camera*>* order;
        void OnPostRenderCamera(Camera& c) override { order->push_back(&c); }
    };
    for (Camera* c : {a, b})
        c->GetNode()->AddComponent<Hook>()->order = &order;
    FrameStats s = r.Frame();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_EQ(s.instances, 3); // a sees both objects, b only the one on layer 3
    EXPECT_EQ(order, (std::vector<Camera*>{b, a}));
}

TEST(BatchingTest, TransparentObjectsAreDrawnFarToNearAndNeighboursShareACall) {
    RenderLoop r;
    r.AddCamera({0, 0, -10});
    auto glass = Material::Create(TestShader("#pragma vorn queue transparent"));
    auto smoke = Material::Create(TestShader("#pragma vorn queue transparent"));
    // Far to near: glass, glass, smoke, glass -> three runs.
    r.AddObject(CubeMesh(), glass, {0, 0, 30});
    r.AddObject(CubeMesh(), smoke, {0, 0, 10});
    r.AddObject(CubeMesh(), glass, {0, 0, 20});
    r.AddObject(CubeMesh(), glass, {0, 0, 0});
    EXPECT_EQ(r.Frame().drawCalls, 3);
}

TEST(BatchingTest, CountsAreKeptPerFrameForMedians) {
    RenderLoop r;
    r.AddCamera();
    auto m = Material::Create(TestShader());
    r.Frame();
    r.AddObject(CubeMesh(), m);
    r.Frame();
    r.Frame();
    ASSERT_EQ(r.setup->History().size(), 3u);
    EXPECT_EQ(r.setup->History()[0].drawCalls, 0);
    EXPECT_EQ(r.setup->MedianStats().drawCalls, 1);
    EXPECT_EQ(r.setup->MedianStats().triangles, 12);
    EXPECT_FALSE(r.setup->Capture(std::filesystem::temp_directory_path() / "vorn-null-capture.png"));
}

TEST(BatchingTest, TheScratchGivesBackWhatRecentFramesNoLongerNeed) {
    // A big level, then a small one: the instance lists of the big one's batches must not stay
    // for the rest of the run.
    RenderLoop r;
    r.AddCamera();
    auto material = Material::Create(TestShader());
    const std::vector<Node*> bigLevel = AddPieces(r, 5000, material);
    ASSERT_EQ(r.Frame().instances, 5000);
    RenderSystem* renderer = r.setup->Renderer();
    const size_t big = renderer->ScratchBytes();
    EXPECT_GE(big, 5000 * sizeof(InstanceData));

    for (Node* n : bigLevel)
        n->SetActive(false);
    AddPieces(r, 10, material);
    // The big frame may share a trim period with the small ones: two periods in all.
    for (uint64_t i = 0; i < 2 * RenderSystem::SCRATCH_TRIM_FRAMES; ++i)
        ASSERT_EQ(r.Frame().instances, 10) << "frame " << i;
    EXPECT_LT(renderer->ScratchBytes(), big / 20);
    EXPECT_EQ(r.Frame().instances, 10); // and it draws on after the trim
}

namespace {

// Records, for each pass, where the first instance of each batch stands (its x), in draw order.
class OrderBackend final : public RenderBackend {
public:
    const char* Name() const override { return "order"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int, int) override {}
    void DrawPass(const CameraPass& pass) override {
        order.clear();
        for (const DrawBatch& b : pass.batches)
            order.push_back(b.instances[0].model.At(0, 3));
    }
    void DrawUi(const std::vector<UiDraw>&, int, int) override {}
    bool ReadScreen(int&, int&, std::vector<uint8_t>&) override { return false; }
    void Present() override {}
    std::vector<float> order;
};

} // namespace

// Opaque pieces of equal depth keep the colour of the first one drawn, so the order of the batches
// must follow the scene, not where the heap happened to put a shader or a texture: handing the two
// objects each other's looks keeps which one is drawn first, while moving and once settled.
TEST(BatchingTest, OpaqueDrawOrderDoesNotDependOnWhereShadersAndTexturesLie) {
    auto lower = [](const auto& x, const auto& y) { return std::less<>()(x.get(), y.get()); };
    auto a = TestShader(), b = TestShader();
    auto lowShader = std::min(a, b, lower), highShader = std::max(a, b, lower);
    auto ta = Texture::Create({}), tb = Texture::Create({});
    auto lowTexture = std::min(ta, tb, lower), highTexture = std::max(ta, tb, lower);
    auto withTexture = [&](const std::shared_ptr<Texture>& t) {
        auto m = Material::Create(a);
        m->SetMainTexture(t);
        return m;
    };
    struct Case {
        const char* what;
        std::shared_ptr<Material> low, high;
    };
    const Case cases[] = {
        {"two shaders", Material::Create(lowShader), Material::Create(highShader)},
        {"two main textures", withTexture(lowTexture), withTexture(highTexture)},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<float>> orders; // per arrangement: frame 1, then settled
        for (bool swapped : {false, true}) {
            VornTest::TestLoop loop;
            auto backend = std::make_unique<OrderBackend>();
            OrderBackend* seen = backend.get();
            RenderSystem renderer(loop.World(), std::move(backend), nullptr);
            Node* camera = loop.World().CreateNode("Camera");
            camera->SetPosition({0, 0, -10});
            camera->AddComponent<Camera>();
            auto cube = CubeMesh();
            for (float x : {-2.0f, 2.0f}) {
                Node* n = loop.World().CreateNode("Piece");
                n->SetPosition({x, 0, 0});
                n->AddComponent<MeshFilter>()->SetSharedMesh(cube);
                n->AddComponent<MeshRenderer>()->SetSharedMaterial((x < 0) != swapped ? c.low : c.high);
            }
            for (int frame = 0; frame < 30; ++frame) {
                renderer.Render();
                if (frame == 0 || frame == 29) orders.push_back(seen->order);
            }
        }
        ASSERT_EQ(orders[0].size(), 2u) << c.what;
        EXPECT_EQ(orders[0], orders[2]) << c.what << ", moving";
        EXPECT_EQ(orders[1], orders[3]) << c.what << ", settled";
    }
}
