// 2D textures as the engine sees them: pixels kept on the CPU side (RGBA8, or one coverage byte a
// texel) with a version that changes on every edit; a render backend uploads them on first use and
// again after each change. The null backend never uploads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };
/// What a texel holds: RGBA8 colour; Alpha8, one byte of coverage drawn as white with that alpha
/// (text atlases: a quarter of the memory); or depth (the sampled side of a depth render texture).
enum class TextureFormat { Rgba8, Alpha8, Depth16, Depth24 };

struct TextureDesc {
    int width = 1;
    int height = 1;
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool srgb = true; ///< colour data in sRGB (false: linear data, e.g. masks, shadow maps)
    bool mipmaps = false;
    TextureFormat format = TextureFormat::Rgba8;
    /// The sampled side of a render texture: no CPU pixels, the backend renders into it.
    bool renderTarget = false;
};

class Texture {
public:
    /// Creates a texture; rgba (width * height * TexelBytes() bytes) may be null for a transparent one.
    static std::shared_ptr<Texture> Create(const TextureDesc& desc, const uint8_t* rgba = nullptr);
    /// A 1 x 1 opaque white texture shared by everything that draws untextured.
    static const std::shared_ptr<Texture>& White();

    int Width() const { return desc_.width; }
    int Height() const { return desc_.height; }
    const TextureDesc& Desc() const { return desc_; }
    /// Bytes a texel takes in Pixels(): 4 (RGBA8) or 1 (Alpha8).
    int TexelBytes() const { return desc_.format == TextureFormat::Alpha8 ? 1 : 4; }
    /// Rows bottom to top, TexelBytes() a texel; empty for render targets.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    /// The texel at (x, y) as RGBA8 whatever the format (an Alpha8 texel is white); transparent black
    /// outside the texture or on a render target.
    std::array<uint8_t, 4> Texel(int x, int y) const;
    /// A copy of the pixels as RGBA8 rows (what a backend uploads of an Alpha8 texture).
    std::vector<uint8_t> Rgba8() const;
    /// Replaces all pixels (width * height * TexelBytes() bytes). Ignored on render targets.
    void SetPixels(const uint8_t* rgba);
    /// Replaces a rectangle of pixels (w * h * TexelBytes() bytes, rows bottom to top like the
    /// texture).
    void SetRegion(int x, int y, int w, int h, const uint8_t* rgba);
    uint64_t Version() const { return version_; }

    /// Backend-owned data (GPU handles); the backend creates it on first use.
    struct BackendData {
        virtual ~BackendData() = default;
        uint64_t uploadedVersion = 0;
    };
    std::unique_ptr<BackendData> backend;

    explicit Texture(const TextureDesc& desc);

private:
    TextureDesc desc_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

} // namespace Engine
