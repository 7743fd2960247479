// The render walk's cells of renderers that stand still: after the level has settled, every kind
// of change still draws exactly what testing each renderer against each camera would draw.
#include "tests/engine/render/RenderFixture.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/Frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace Engine;
using VornTest::CubeMesh;

namespace {

std::shared_ptr<Shader> TestShader() {
    return Shader::FromSource("Test", "void main() {}\n");
}

/// What one camera drew: one entry per instance, sorted.
using Drawn = std::vector<std::tuple<const MeshGeometry*, const Shader*, float, float, float, float, float>>;

class CapturingBackend final : public RenderBackend {
public:
    const char* Name() const override { return "capture"; }
    bool IsNull() const override { return true; }
    void BeginFrame(int, int) override { passes.clear(); }
    void DrawPass(const CameraPass& pass) override {
        Drawn d;
        for (const DrawBatch& b : pass.batches)
            for (uint32_t i = 0; i < b.count; ++i) {
                const InstanceData& x = b.instances[i];
                d.emplace_back(b.geometry, b.shader, x.model.At(0, 3), x.model.At(1, 3), x.model.At(2, 3),
                               x.color.r, x.uvOffset.x);
            }
        std::sort(d.begin(), d.end());
        passes.push_back(std::move(d));
    }
    void DrawUi(const std::vector<UiDraw>&, int, int) override {}
    bool ReadScreen(int&, int&, std::vector<uint8_t>&) override { return false; }
    void Present() override {}
    std::vector<Drawn> passes;
};

struct Scene {
    Scene() {
        auto b = std::make_unique<CapturingBackend>();
        backend = b.get();
        renderer = std::make_unique<RenderSystem>(world(), std::move(b), nullptr);
        Node* a = world().CreateNode("Main");
        a->SetPosition({0, 10, -15});
        a->SetLocalEulerAngles({30, 0, 0});
        main = a->AddComponent<Camera>();
        main->SetAspect(0.6f);
        Node* s = world().CreateNode("Shadow");
        s->SetPosition({5, 20, 5});
        s->SetLocalEulerAngles({60, -30, 0});
        shadow = s->AddComponent<Camera>();
        shadow->SetOrthographic(true);
        shadow->SetOrthographicSize(12);
        shadow->SetDepth(-1);
        shadow->SetAspect(2);
        shadow->SetCullingMask(~(1 << 3));
        shadow->SetReplacementShader(TestShader(), "");
        plain = Material::Create(TestShader());
        tinted = Material::Copy(*plain);
        tinted->SetColor({1, 0, 0, 1});
        // Pieces over several cells, some in view of one camera or both, some across an edge.
        for (int i = 0; i < 160; ++i) {
            const float x = static_cast<float>(i % 16) * 3.7f - 30, z = static_cast<float>(i / 16) * 4.3f - 5;
            Node* n = AddPiece({x, 0.5f, z}, i % 3 == 0 ? tinted : plain, i % 5 == 0 ? 3 : 0);
            pieces.push_back(n);
        }
        parent = world().CreateNode("Stack");
        parent->SetPosition({2, 0, 8});
        for (int i = 0; i < 5; ++i)
            AddPiece({2, 0.5f + static_cast<float>(i), 8}, plain, 0)->SetParent(parent, true);
    }
    Node* AddPiece(Vec3 at, std::shared_ptr<Material> material, int layer) {
        Node* n = world().CreateNode("Piece");
        n->SetPosition(at);
        n->SetLayer(layer);
        n->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return n;
    }
    World& world() { return loop.World(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            renderer->Render();
            world().FlushDestroyed();
        }
    }
    /// What testing every renderer against each camera draws, cameras in depth order.
    std::vector<Drawn> Expected() const {
        std::vector<Drawn> out;
        for (const Camera* cam : {shadow, main}) {
            const detail::Frustum frustum(cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
            const Shader* replacement = cam->ReplacementShader().get();
            Drawn d;
            for (const MeshRenderer* r : MeshRenderer::All()) {
                const Mesh* mesh = r->GetMesh();
                const Node* node = r->GetNode();
                if (!mesh || !mesh->Geometry() ||
                    ((static_cast<uint32_t>(cam->CullingMask()) >> node->Layer()) & 1u) == 0)
                    continue;
                if (!frustum.Visible(r->WorldBounds())) continue;
                for (const auto& m : r->SharedMaterials()) {
                    const Shader* shader = replacement ? replacement : m->GetShader().get();
                    const Mat4& model = node->LocalToWorld();
                    d.emplace_back(mesh->Geometry().get(), shader, model.At(0, 3), model.At(1, 3),
                                   model.At(2, 3), m->GetColor().r,
                                   mesh->UvOffset().x + m->MainTextureOffset().x);
                }
            }
            std::sort(d.begin(), d.end());
            out.push_back(std::move(d));
        }
        return out;
    }

    VornTest::TestLoop loop;
    CapturingBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> renderer;
    Camera* main = nullptr;
    Camera* shadow = nullptr;
    std::shared_ptr<Mesh> cube = CubeMesh();
    std::shared_ptr<Material> plain, tinted;
    std::vector<Node*> pieces;
    Node* parent = nullptr;
};

} // namespace

TEST(SettledRenderersTest, DrawsWhatEveryRendererTestedOnItsOwnWouldAfterEachKindOfChange) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"nothing", [](Scene&) {}},
        {"a piece moves",
         [](Scene& s) {
             s.pieces[40]->SetPosition({0.5f, 0.5f, 3});
         }},
        {"a piece leaves the view",
         [](Scene& s) {
             s.pieces[41]->SetPosition({500, 0, 0});
         }},
        {"a parent moves its children",
         [](Scene& s) {
             s.parent->SetPosition({-12, 0, 2});
         }},
        {"a piece changes layer", [](Scene& s) { s.pieces[42]->SetLayer(3); }},
        {"a piece gets another mesh",
         [](Scene& s) {
             auto big = CubeMesh();
             std::vector<Vec3> v = big->Vertices();
             for (Vec3& p : v)
                 p = p * 3.0f;
             big->SetVertices(v);
             s.pieces[43]->GetComponent<MeshFilter>()->SetSharedMesh(big);
         }},
        {"a drawn mesh is edited in place",
         [](Scene& s) {
             std::vector<Vec3> v = s.cube->Vertices();
             for (Vec3& p : v)
                 p = p + Vec3{0, 0, -40};
             s.cube->SetVertices(v);
         }},
        {"a material's colour changes",
         [](Scene& s) {
             s.tinted->SetColor({0, 1, 0, 1});
         }},
        {"a material's offset changes",
         [](Scene& s) {
             s.plain->SetMainTextureOffset({0.5f, 0});
         }},
        {"a material turns transparent", [](Scene& s) { s.tinted->SetRenderQueue(QUEUE_TRANSPARENT); }},
        {"a material gets another shader", [](Scene& s) { s.plain->SetShader(TestShader()); }},
        {"a piece gets another material",
         [](Scene& s) {
             s.pieces[44]->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(TestShader()));
         }},
        {"a piece's own material copy is tinted",
         [](Scene& s) {
             s.pieces[45]->GetComponent<MeshRenderer>()->GetMaterial()->SetColor({0, 0, 1, 1});
         }},
        {"a renderer is disabled",
         [](Scene& s) { s.pieces[46]->GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"a node is deactivated", [](Scene& s) { s.pieces[47]->SetActive(false); }},
        {"a node is destroyed", [](Scene& s) { s.world().Destroy(s.pieces[48]); }},
        {"a node moves, then is destroyed",
         [](Scene& s) {
             s.pieces[49]->SetPosition({1, 1, 1});
             s.world().Destroy(s.pieces[49]);
         }},
        {"a mesh filter is destroyed",
         [](Scene& s) { s.world().Destroy(s.pieces[50]->GetComponent<MeshFilter>()); }},
        {"a renderer is destroyed",
         [](Scene& s) { s.world().Destroy(s.pieces[51]->GetComponent<MeshRenderer>()); }},
        {"a piece is added",
         [](Scene& s) {
             s.AddPiece({1, 0.5f, 4}, s.plain, 0);
         }},
        {"the camera moves",
         [](Scene& s) {
             s.main->GetNode()->SetPosition({-15, 8, -10});
         }},
    };
    for (const Case& c : cases) {
        Scene s;
        s.Frames(SettledRenderers::STILL_FRAMES + 2);
        ASSERT_EQ(s.renderer->Settled().Count(), MeshRenderer::All().size()) << "everything stood still";
        ASSERT_EQ(s.backend->passes, s.Expected()) << "settled";
        c.change(s);
        s.world().FlushDestroyed();
        s.Frames(1);
        EXPECT_EQ(s.backend->passes, s.Expected()) << c.what << ", the frame after";
        s.Frames(SettledRenderers::STILL_FRAMES + 2);
        EXPECT_EQ(s.backend->passes, s.Expected()) << c.what << ", settled again";
    }
}

TEST(SettledRenderersTest, ARendererOutlivesItsRendererSystemAndTheOtherWayRound) {
    Scene s;
    s.Frames(SettledRenderers::STILL_FRAMES + 2);
    ASSERT_GT(s.renderer->Settled().Count(), 0u);
    // The set goes first: its members are listed again for whoever draws next.
    s.renderer = std::make_unique<RenderSystem>(s.world(), std::make_unique<CapturingBackend>(), nullptr);
    s.backend = static_cast<CapturingBackend*>(&s.renderer->Backend());
    s.Frames(1);
    EXPECT_EQ(s.backend->passes, s.Expected());
    s.Frames(SettledRenderers::STILL_FRAMES + 2);
    EXPECT_EQ(s.renderer->Settled().Count(), MeshRenderer::All().size());
    // Then every piece goes before the set (the world's teardown destroys them with the scene).
    for (Node* n : s.pieces)
        s.world().Destroy(n);
    s.world().FlushDestroyed();
    s.Frames(1);
    EXPECT_EQ(s.backend->passes, s.Expected());
}
