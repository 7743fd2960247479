// Shader files: includes, render-state pragmas, uniform defaults, and the global values.
#include "engine/render/Shader.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Register.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

// Feeds shaders to the parser from three sources, files in a temporary directory, the game's own
// assets and a string, and checks the render state and text that come out. The tests that use a
// store call RegisterRenderAssetLoaders on it before the first load. The last test sets values by
// name in static storage that belongs to Shader, not to one object, and reads them back.
TEST(ShaderTest, FileWithIncludesAndPragmas) {
    VornTest::TempDir dir;
    dir.Write("Shaders/Part.glsl", "float Part() { return 1.0; }\n");
    // The include names Part.glsl without its folder, although the store's root is one level above
    // Shaders.
    dir.Write("Shaders/Glass.glsl",
              "#pragma vorn queue transparent\n#pragma vorn blend alpha\n#pragma vorn zwrite off\n"
              "#pragma vorn cull off\n#pragma vorn tag Opaque\n"
              "#pragma vorn default _Tint 1 0.5 0.25 1\n#include \"Part.glsl\"\nvoid main() {}\n");
    dir.Write("Shaders/Loop.glsl", "#include \"Loop.glsl\"\n");
    AssetStore store(dir.Path());
    RegisterRenderAssetLoaders(store);

    auto glass = store.Load<Shader>("Shaders/Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->Name(), "Glass");
    EXPECT_EQ(glass->RenderQueue(), QUEUE_TRANSPARENT);
    EXPECT_TRUE(glass->State().blend);
    EXPECT_FALSE(glass->State().zwrite);
    EXPECT_EQ(glass->State().cull, CullMode::Off);
    EXPECT_TRUE(glass->HasTag("Opaque"));
    ASSERT_NE(glass->Default("_Tint"), nullptr);
    EXPECT_EQ(*glass->Default("_Tint"), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_NE(glass->Source().find("float Part()"), std::string::npos);
    EXPECT_EQ(glass->Source().find("#pragma vorn"), std::string::npos);

    LogCapture log;
    // Loop.glsl includes itself, so expansion has no natural end; the load stops at a depth limit
    // of 8 and yields null.
    EXPECT_EQ(store.Load<Shader>("Shaders/Loop"), nullptr);
    EXPECT_TRUE(log.Contains("deeper than 8"));
    EXPECT_EQ(store.Load<Shader>("Shaders/Missing"), nullptr);
    auto odd =
        Shader::FromSource("Odd", "#pragma vorn queue soon\n#pragma vorn sparkle on\nvoid main() {}\n");
    EXPECT_EQ(odd->RenderQueue(), QUEUE_GEOMETRY);
    EXPECT_EQ(log.CountContaining("unknown pragma"), 2);
}

TEST(ShaderTest, EveryShaderOfTheGameParses) {
    AssetStore store(VORN_ASSETS_DIR);
    RegisterRenderAssetLoaders(store);
    LogCapture log;
    for (const char* name : {"VoxelLit", "VoxelLitSimpleShadow", "ShadowDepth", "ShadowSimple", "VertexColor",
                             "Unlit", "UnlitTransparent", "Ui"})
        EXPECT_NE(store.Load<Shader>(std::string("Shaders/") + name), nullptr) << name;
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_EQ(store.Load<Shader>("Shaders/UnlitTransparent")->RenderQueue(), QUEUE_TRANSPARENT);
}

TEST(ShaderTest, GlobalValues) {
    // Globals outlive a test, so they are cleared here and again at the end.
    Shader::ClearGlobals();
    auto rt = RenderTexture::Create(
        {.width = 64, .height = 32, .depthBits = 16, .format = RenderTextureFormat::Depth});
    Shader::SetGlobalFloat("_F", 0.75f);
    Shader::SetGlobalVector("_V", {1, 2, 3, 4});
    Shader::SetGlobalMatrix("_M", Mat4::Translate({1, 2, 3}));
    Shader::SetGlobalTexture("_T", rt);
    EXPECT_EQ(Shader::GetGlobalFloat("_F"), 0.75f);
    EXPECT_EQ(Shader::GetGlobalVector("_V"), (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(Shader::GetGlobalMatrix("_M"), Mat4::Translate({1, 2, 3}));
    // A render texture goes in, but what comes back is its colour texture.
    EXPECT_EQ(Shader::GetGlobalTexture("_T"), rt->ColorTexture());
    EXPECT_EQ(Shader::GetGlobalFloat("_Nothing"), std::nullopt);
    // The sampled side of a depth render texture is a depth texture with no CPU pixels.
    EXPECT_EQ(rt->ColorTexture()->Desc().format, TextureFormat::Depth16);
    EXPECT_TRUE(rt->ColorTexture()->Pixels().empty());
    Shader::ClearGlobals();
    EXPECT_EQ(Shader::GetGlobalTexture("_T"), nullptr);
}
