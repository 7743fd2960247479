// CPU-side texture storage: texels read back as RGBA whatever the format, edits clipped to the
// texture, and coverage textures kept at one byte a texel.
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Engine;

namespace {

TextureDesc DescOf(TextureFormat format) {
    TextureDesc d;
    d.width = 3;
    d.height = 2;
    d.format = format;
    return d;
}

} // namespace

TEST(TextureTest, RegionEditsReadBackAsRgbaAndStayInside) {
    using Texel = std::array<uint8_t, 4>;
    struct Case {
        const char* name;
        TextureFormat format;
        std::vector<uint8_t> region; // 2 x 2 at (2, 1): only its bottom-left texel lands
        Texel landed;
        Texel untouched;
        size_t bytes;
    };
    const Case cases[] = {
        {"RGBA",
         TextureFormat::Rgba8,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {1, 2, 3, 4},
         {0, 0, 0, 0},
         3 * 2 * 4},
        {"coverage is white with that alpha",
         TextureFormat::Alpha8,
         {200, 201, 202, 203},
         {255, 255, 255, 200},
         {255, 255, 255, 0},
         3 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Texture::Create(DescOf(c.format));
        EXPECT_EQ(t->Pixels().size(), c.bytes);
        const uint64_t before = t->Version();
        t->SetRegion(2, 1, 2, 2, c.region.data());
        EXPECT_GT(t->Version(), before);
        EXPECT_EQ(t->Texel(2, 1), c.landed);
        EXPECT_EQ(t->Texel(0, 0), c.untouched);
        EXPECT_EQ(t->Texel(3, 1), (Texel{0, 0, 0, 0})) << "outside reads transparent black";
        EXPECT_EQ(t->Pixels().size(), c.bytes) << "nothing written past the texture";
        // What a backend uploads: every texel as RGBA, rows bottom to top.
        const std::vector<uint8_t> rgba = t->Rgba8();
        ASSERT_EQ(rgba.size(), 3u * 2u * 4u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const size_t at = (static_cast<size_t>(y) * 3 + static_cast<size_t>(x)) * 4;
                EXPECT_EQ((Texel{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]}), t->Texel(x, y));
            }
    }
}
