// Receivers on GL: a box that the main camera does not draw casts its shadow on the ground it
// does draw, through each caster and its receiver shader. The shadowed ground keeps, in linear
// light, the share of its light that the caster publishes.
#include "engine/core/Node.h"
#include "engine/render/ImageIo.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSetup.h"
#include "game/presentation/RenderDemo.h"
#include "game/presentation/ShadowCaster.h"
#include "tests/support/TestLoop.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

float Linear(int v) {
    float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

struct Case {
    const char* what;
    bool simple;
    float strength;
    float kept; // share of the light left in the shadow
};

} // namespace

class ShadowReceiverTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShadowReceiverTest, ShadowDarkensTheGroundByThePublishedShare) {
    const Case& c = GetParam();
    Shader::ClearGlobals();
    VornTest::TestLoop t;
    RenderOptions o;
    o.headless = true;
    o.width = 100;
    o.height = 100;
    o.audio = false;
    auto setup = RenderSetup::Install(t.loop, o);
    ASSERT_EQ(setup->ActiveBackend(), RenderOptions::Gl);
    auto& assets = *t.systems.assets;
    auto receiver = assets.Load<Shader>(c.simple ? "Shaders/VoxelLitSimpleShadow" : "Shaders/VoxelLit");
    auto replacement = assets.Load<Shader>(c.simple ? "Shaders/ShadowSimple" : "Shaders/ShadowDepth");
    ASSERT_TRUE(receiver && replacement);

    auto lookDown = [&](const char* name, float depth, int mask) {
        Node* n = t.World().CreateInactiveNode(name);
        n->SetPosition({0, 10, 0});
        n->SetLocalEulerAngles({90, 0, 0});
        auto* cam = n->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5);
        cam->SetNearClipPlane(1);
        cam->SetFarClipPlane(20);
        cam->SetDepth(depth);
        cam->SetCullingMask(mask);
        cam->SetBackgroundColor(Color::White());
        return n;
    };
    // The colour caster turns everything it draws into shadow, so it sees only the box.
    Node* shadowCam = lookDown("Shadow Camera", -1, 1 << 3);
    if (c.simple) {
        auto* caster = shadowCam->AddComponent<Vorn::SimpleShadowCaster>();
        caster->shader = replacement;
        caster->shadowStrength = c.strength;
    } else {
        auto* caster = shadowCam->AddComponent<Vorn::ShadowCaster>();
        caster->shader = replacement;
        caster->shadowStrength = c.strength;
    }
    shadowCam->SetActive(true);
    lookDown("Main Camera", 0, 1 << 0)->SetActive(true);

    auto white = Vorn::MakeDefaultPaletteMaterial(receiver); // colour 1 is warm white
    auto place = [&](Vec3 pos, Vec3 scale, int layer) {
        Node* n = t.World().CreateNode("Block");
        n->SetPosition(pos);
        n->SetLocalScale(scale);
        n->SetLayer(layer);
        n->AddComponent<MeshFilter>()->SetSharedMesh(Vorn::MakeVoxelCubeMesh(1));
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(white);
    };
    place({0, -1, 0}, {30, 1, 30}, 0); // ground, top at y = 0
    place({0, 3, 0}, {2, 2, 2}, 3);    // the caster only the shadow camera sees
    t.Step(2);

    auto file = std::filesystem::temp_directory_path() /
                (std::string("vorn-shadow-") + (c.simple ? "simple" : "depth") +
                 std::to_string(static_cast<int>(c.strength * 10)) + ".png");
    ASSERT_TRUE(setup->Capture(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(DecodeImage(bytes, w, h, px));
    std::filesystem::remove(file);
    auto green = [&](int x, int y) { return static_cast<int>(px[(static_cast<size_t>(y) * w + x) * 4 + 1]); };
    // 10 pixels per unit: the box's 2 x 2 shadow covers 40..60 around the centre.
    int lit = green(10, 10), shadowed = green(50, 50);
    EXPECT_GT(lit, 100);
    EXPECT_NEAR(Linear(shadowed) / Linear(lit), c.kept, 0.02) << c.what;
    EXPECT_EQ(green(10, 90), lit) << "the rest of the ground is lit alike";
}

INSTANTIATE_TEST_SUITE_P(Casters, ShadowReceiverTest,
                         ::testing::Values(Case{"depth, strength 0.5", false, 0.5f, 0.75f},
                                           Case{"depth, strength 1", false, 1.0f, 0.5f},
                                           Case{"colour, strength 0.5", true, 0.5f, 0.75f},
                                           Case{"colour, strength 1", true, 1.0f, 0.5f}),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.simple ? "Colour" : "Depth") +
                                    (testInfo.param.strength == 1.0f ? "Full" : "Half");
                         });
