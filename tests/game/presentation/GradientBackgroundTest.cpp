// The gradient background: its quad, its node, its scale on the screen, rebuilds and fades.
#include "game/presentation/GradientBackground.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSetup.h"
#include "engine/tween/Ease.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;
using Vorn::GradientBackground;

namespace {

const Color BOTTOM{0.9f, 0.8f, 0.6f, 1}, TOP{0.2f, 0.4f, 0.8f, 1};

class GradientBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        RenderOptions o;
        o.backend = RenderOptions::Null;
        o.audio = false;
        o.width = 1080;
        o.height = 1920;
        setup = RenderSetup::Install(t.loop, o);
        Node* n = t.World().CreateInactiveNode("Background Camera");
        cam = n->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5);
        bg = n->AddComponent<GradientBackground>();
        bg->camera = cam;
        bg->gradient = Gradient::TwoColors(BOTTOM, TOP);
        bg->shader = Shader::FromSource("VertexColor", "void main() {}\n");
        n->SetActive(true);
        t.Step(); // the loop's first frame lasts no time
    }
    const Mesh& QuadMesh() const { return *bg->bgObj->GetComponent<MeshFilter>()->SharedMesh(); }
    void ExpectColors(Color bottom, Color top, const char* when) const {
        const auto& c = QuadMesh().Colors();
        ASSERT_EQ(c.size(), 4u) << when;
        for (int i : {0, 1}) {
            EXPECT_NEAR(c[i].r, bottom.r, 1e-5) << when;
            EXPECT_NEAR(c[i].b, bottom.b, 1e-5) << when;
            EXPECT_NEAR(c[i].a, bottom.a, 1e-5) << when;
        }
        for (int i : {2, 3}) {
            EXPECT_NEAR(c[i].r, top.r, 1e-5) << when;
            EXPECT_NEAR(c[i].b, top.b, 1e-5) << when;
            EXPECT_NEAR(c[i].a, top.a, 1e-5) << when;
        }
    }
    VornTest::TestLoop t;
    std::unique_ptr<RenderSetup> setup;
    Camera* cam = nullptr;
    GradientBackground* bg = nullptr;
};

} // namespace

TEST_F(GradientBackgroundTest, QuadFacesTheCameraWithBottomAndTopColours) {
    auto mesh = GradientBackground::CreateMesh(BOTTOM, TOP);
    EXPECT_EQ(mesh->Vertices(),
              (std::vector<Vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}));
    EXPECT_EQ(mesh->Normals(), std::vector<Vec3>(4, Vec3{0, 0, -1}));
    EXPECT_EQ(mesh->UV(), std::vector<Vec2>(4, Vec2{0, 0}));
    EXPECT_EQ(mesh->Colors(), (std::vector<Color>{BOTTOM, BOTTOM, TOP, TOP}));
    ASSERT_EQ(mesh->Triangles(), (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    // Both triangles face -z, towards a camera looking along +z: (b - a) x (c - a) points to -z.
    const auto& v = mesh->Vertices();
    const auto& tri = mesh->Triangles();
    for (size_t i = 0; i < tri.size(); i += 3) {
        Vec3 n = Vec3::Cross(v[tri[i + 1]] - v[tri[i]], v[tri[i + 2]] - v[tri[i]]);
        EXPECT_LT(n.z, 0) << "triangle " << i / 3;
    }
}

TEST_F(GradientBackgroundTest, ActivationBuildsTheQuadNodeInFrontOfTheCamera) {
    ASSERT_TRUE(bg->bgObj);
    Node* q = bg->bgObj.Get();
    EXPECT_EQ(q->Name(), "GradientBackgroundObject");
    EXPECT_EQ(q->Parent(), bg->GetNode());
    EXPECT_EQ(q->Layer(), 10);
    EXPECT_EQ(q->LocalPosition(), (Vec3{0, 0, 100}));
    EXPECT_EQ(q->LocalRotation(), Quat::Identity());
    auto* r = q->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->CastShadows());
    EXPECT_FALSE(r->ReceiveShadows());
    EXPECT_FALSE(r->UseLightProbes());
    EXPECT_FALSE(r->UseReflectionProbes());
    EXPECT_FALSE(r->AllowOcclusionWhenDynamic());
    EXPECT_EQ(r->SharedMaterial()->GetShader(), bg->shader);
    ExpectColors(BOTTOM, TOP, "after activation");
    // The camera draws it: one quad, two triangles.
    t.Step();
    EXPECT_EQ(setup->LastFrameStats().drawCalls, 1);
    EXPECT_EQ(setup->LastFrameStats().triangles, 2);
}

TEST_F(GradientBackgroundTest, ScaleFillsTheOrthographicView) {
    struct Case {
        int width, height;
        float orthoSize;
        Vec3 scale;
    };
    const Case cases[] = {
        {1920, 1080, 5, {17.78f, 10, 0}}, // 16:9 landscape
        {1080, 1920, 5, {5.625f, 10, 0}}, // portrait phone
        {800, 800, 2.5f, {5, 5, 0}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        cam->SetOrthographicSize(c.orthoSize);
        cam->SetAspect(0.1f); // a stale aspect: the screen's is taken again
        bg->SetMeshLocalScale();
        Vec3 s = bg->bgObj->LocalScale();
        EXPECT_NEAR(s.x, c.scale.x, 0.005) << c.width << "x" << c.height;
        EXPECT_NEAR(s.y, c.scale.y, 0.005) << c.width << "x" << c.height;
        EXPECT_EQ(s.z, 0.0f);
    }
}

TEST_F(GradientBackgroundTest, EveryRebuildKeepsTheNodeAndMakesANewMesh) {
    Node* node = bg->bgObj.Get();
    const Mesh* first = &QuadMesh();
    bg->SetGradientColor(BOTTOM, TOP);
    const Mesh* second = &QuadMesh();
    bg->SetGradientColor(BOTTOM, BOTTOM);
    EXPECT_EQ(bg->bgObj.Get(), node);
    EXPECT_NE(second, first);
    EXPECT_NE(&QuadMesh(), second);
    ExpectColors(BOTTOM, BOTTOM, "after the second SetGradientColor");
    bg->SetGradient(Gradient::TwoColors(TOP, TOP));
    ExpectColors(TOP, TOP, "after SetGradient");
    EXPECT_EQ(bg->GetNode()->ChildCount(), 1);
}

TEST_F(GradientBackgroundTest, FadesOverOneSecondAndTheLaterFadeWins) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 0.5f}, blue{0, 0, 1, 1};
    bg->FadeTo(Gradient::TwoColors(red, red));
    t.Step(30); // half a second
    float e = EaseValue(DEFAULT_EASE, 0.5f);
    ExpectColors(Color::Lerp(BOTTOM, red, e), Color::Lerp(TOP, red, e), "half way");

    // A second fade does not cancel the first: both write until each ends.
    bg->FadeTo(Gradient::TwoColors(green, blue));
    t.Step(90);
    ExpectColors(green, blue, "after both fades");
    // The stored gradient was never replaced: re-activation returns to it.
    bg->GetNode()->SetActive(false);
    bg->GetNode()->SetActive(true);
    ExpectColors(BOTTOM, TOP, "after re-activation");
}
