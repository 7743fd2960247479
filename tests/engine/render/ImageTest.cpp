// PNG in and out: what a screenshot writes is what a sprite loads, rows bottom-up on both sides.
#include "engine/render/ImageIo.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/Register.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(ImageTest, WrittenPngLoadsAsASpriteTexture) {
    VornTest::TempDir dir;
    // 2 x 3 pixels, bottom row first: red, green / blue, white / black, grey.
    std::vector<uint8_t> px = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                               255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
    ASSERT_TRUE(WritePng(dir.Path() / "Sprites" / "skin_03.png", 2, 3, px));
    AssetStore store(dir.Path());
    RegisterRenderAssetLoaders(store);
    auto tex = store.Load<Texture>("Sprites/skin_03");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->Height(), 3);
    EXPECT_EQ(tex->Pixels(), px);
    EXPECT_TRUE(tex->Desc().srgb);
    EXPECT_EQ(tex->Desc().filter, TextureFilter::Bilinear);

    dir.Write("Sprites/broken.png", "not a png at all");
    LogCapture log;
    EXPECT_EQ(store.Load<Texture>("Sprites/broken"), nullptr);
    EXPECT_TRUE(log.Contains("is not an image"));
    EXPECT_FALSE(WritePng(dir.Path() / "empty.png", 0, 0, {}));
}
