// Shadow casters without a GPU: the camera set-up, the class-wide textures and their settings,
// and the global values published after each render of the caster's camera.
#include "game/presentation/ShadowCaster.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Register.h"
#include "engine/render/RenderSetup.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;
using Vorn::ShadowCaster;
using Vorn::SimpleShadowCaster;

namespace {

class ShadowCasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shader::ClearGlobals();
        RenderOptions o;
        o.backend = RenderOptions::Null;
        o.audio = false;
        setup = RenderSetup::Install(t.loop, o);
        shader = Shader::FromSource("Replacement", "void main() {}\n");
    }
    /// An orthographic camera 10 above the origin looking straight down, with a caster of type T.
    template <typename T> T* AddCaster(bool startActive = true) {
        Node* n = t.World().CreateInactiveNode("Shadow Camera");
        n->SetPosition({0, 10, 0});
        n->SetLocalEulerAngles({90, 0, 0});
        auto* cam = n->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(4);
        cam->SetNearClipPlane(1);
        cam->SetFarClipPlane(21);
        auto* caster = n->AddComponent<T>();
        caster->shader = shader;
        if (startActive) n->SetActive(true);
        return caster;
    }
    VornTest::TestLoop t;
    std::unique_ptr<RenderSetup> setup;
    std::shared_ptr<Shader> shader;
};

Vec3 Project(const Mat4& m, Vec3 world) {
    Vec4 c = m * Vec4(world, 1);
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

} // namespace

TEST_F(ShadowCasterTest, BiasMatrixMapsClipSpaceToZeroOne) {
    const float rows[4][4] = {{0.5f, 0, 0, 0.5f}, {0, 0.5f, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(ShadowCaster::bias.At(r, c), rows[r][c]) << r << "," << c;
            EXPECT_EQ(SimpleShadowCaster::bias.At(r, c), rows[r][c]) << r << "," << c;
        }
}

TEST_F(ShadowCasterTest, PublishedMatrixTakesWorldPointsIntoTheTexture) {
    auto* caster = AddCaster<ShadowCaster>();
    t.Step();
    auto m = Shader::GetGlobalMatrix("_ShadowMatrix");
    ASSERT_TRUE(m.has_value());
    // The camera sees x in -8..8 (aspect 1024/512) and z in -4..4 (its up is +z), depth 1..21.
    struct Case {
        Vec3 world, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 0.45f}},    // straight below, 9 of the 20 units from near to far
        {{8, 9, 4}, {1.0f, 1.0f, 0.0f}},     // top-right corner on the near plane
        {{-8, -11, -4}, {0.0f, 0.0f, 1.0f}}, // bottom-left corner on the far plane
    };
    for (const Case& c : cases) {
        Vec3 p = Project(*m, c.world);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.z, c.expected.z, 1e-4) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
    EXPECT_EQ(Shader::GetGlobalTexture("_ShadowTex"), ShadowCaster::depthTarget->ColorTexture());
    EXPECT_EQ(caster->cam->ReplacementShader(), shader);
    EXPECT_EQ(caster->cam->ReplacementTag(), "");
}

TEST_F(ShadowCasterTest, EachClassPublishesItsOwnStrengthValues) {
    struct Case {
        const char* what;
        std::function<void()> add;
        std::optional<float> bias, oneMinusStrength, strength;
    };
    const Case cases[] = {
        {"ShadowCaster with defaults", [&] { AddCaster<ShadowCaster>(); }, 0.005f, 0.75f, std::nullopt},
        {"ShadowCaster, strength 1 and bias 0.02",
         [&] {
             auto* c = AddCaster<ShadowCaster>(false);
             c->shadowStrength = 1;
             c->shadowBias = 0.02f;
             c->GetNode()->SetActive(true);
         },
         0.02f, 0.5f, std::nullopt},
        {"SimpleShadowCaster with defaults", [&] { AddCaster<SimpleShadowCaster>(); }, std::nullopt,
         std::nullopt, 0.25f},
    };
    for (const Case& c : cases) {
        for (Camera* cam : Camera::AllCameras())
            t.World().Destroy(cam->GetNode());
        t.Step();
        Shader::ClearGlobals();
        c.add();
        t.Step();
        EXPECT_EQ(Shader::GetGlobalFloat("_ShadowBias"), c.bias) << c.what;
        EXPECT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), c.oneMinusStrength) << c.what;
        EXPECT_EQ(Shader::GetGlobalFloat("_ShadowStrength"), c.strength) << c.what;
        EXPECT_TRUE(Shader::GetGlobalMatrix("_ShadowMatrix").has_value()) << c.what;
    }
}

TEST_F(ShadowCasterTest, TexturesAreSharedPerClassWithTheirSettings) {
    auto* a = AddCaster<ShadowCaster>();
    auto* b = AddCaster<ShadowCaster>();
    auto* s = AddCaster<SimpleShadowCaster>();
    ASSERT_NE(ShadowCaster::depthTarget, nullptr);
    ASSERT_NE(SimpleShadowCaster::depthTarget, nullptr);
    EXPECT_EQ(a->cam->TargetTexture(), ShadowCaster::depthTarget);
    EXPECT_EQ(b->cam->TargetTexture(), ShadowCaster::depthTarget);
    EXPECT_EQ(s->cam->TargetTexture(), SimpleShadowCaster::depthTarget);
    EXPECT_NE(ShadowCaster::depthTarget, SimpleShadowCaster::depthTarget);

    struct Expected {
        const char* what;
        RenderTextureDesc desc;
        int depthBits;
        RenderTextureFormat format;
        TextureFilter filter;
    };
    const Expected cases[] = {
        {"ShadowCaster", ShadowCaster::depthTarget->Desc(), 16, RenderTextureFormat::Depth,
         TextureFilter::Point},
        {"SimpleShadowCaster", SimpleShadowCaster::depthTarget->Desc(), 0, RenderTextureFormat::ARGB32,
         TextureFilter::Bilinear},
    };
    for (const Expected& e : cases) {
        EXPECT_EQ(e.desc.width, 1024) << e.what;
        EXPECT_EQ(e.desc.height, 512) << e.what;
        EXPECT_EQ(e.desc.depthBits, e.depthBits) << e.what;
        EXPECT_EQ(e.desc.format, e.format) << e.what;
        EXPECT_FALSE(e.desc.srgb) << e.what;
        EXPECT_EQ(e.desc.wrap, TextureWrap::Clamp) << e.what;
        EXPECT_EQ(e.desc.filter, e.filter) << e.what;
        EXPECT_FALSE(e.desc.useMipMap) << e.what;
        EXPECT_FALSE(e.desc.autoGenerateMips) << e.what;
    }

    // A texture of another width is replaced when the next caster becomes active.
    ShadowCaster::depthTarget = RenderTexture::Create({.width = 512, .height = 512});
    auto* c = AddCaster<ShadowCaster>();
    EXPECT_EQ(ShadowCaster::depthTarget->Width(), 1024);
    EXPECT_EQ(c->cam->TargetTexture(), ShadowCaster::depthTarget);
}

TEST_F(ShadowCasterTest, DisabledCasterPublishesNothingAndNoCameraIsAnError) {
    auto* caster = AddCaster<ShadowCaster>();
    caster->SetEnabled(false);
    t.Step();
    EXPECT_FALSE(Shader::GetGlobalMatrix("_ShadowMatrix").has_value());
    EXPECT_FALSE(Shader::GetGlobalFloat("_ShadowBias").has_value());

    LogCapture log;
    t.World().CreateNode("No camera")->AddComponent<ShadowCaster>();
    t.Step();
    EXPECT_TRUE(log.Contains("needs a Camera on the same node"));
}
