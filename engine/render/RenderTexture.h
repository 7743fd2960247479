// Off-screen render targets. A render texture owns the texture that shaders sample (its colour,
// or its depth for a depth render texture); cameras draw into it when it is their target.
#pragma once

#include "engine/render/Texture.h"

#include <memory>

namespace Engine {

enum class RenderTextureFormat {
    ARGB32, ///< 8-bit colour channels
    Depth,  ///< depth only; the sampled texture holds depth in its red channel
};

struct RenderTextureDesc {
    int width = 256;
    int height = 256;
    int depthBits = 24; ///< 0, 16 or 24 (depth buffer; for the Depth format, the depth precision)
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    bool srgb = false; ///< colour stored as sRGB (false: linear, no conversion)
    TextureWrap wrap = TextureWrap::Clamp;
    TextureFilter filter = TextureFilter::Bilinear;
    bool useMipMap = false;
    bool autoGenerateMips = false;
};

class RenderTexture {
public:
    /// Sizes below 1 are raised to 1; depth bits other than 0, 16 or 24 become 24 (logged).
    static std::shared_ptr<RenderTexture> Create(const RenderTextureDesc& desc);
    explicit RenderTexture(const RenderTextureDesc& desc);

    int Width() const { return desc_.width; }
    int Height() const { return desc_.height; }
    const RenderTextureDesc& Desc() const { return desc_; }
    /// The texture that shaders sample: the colour (ARGB32) or the depth (Depth format).
    const std::shared_ptr<Texture>& ColorTexture() const { return texture_; }

    /// Backend-owned data (the framebuffer and its attachments).
    struct BackendData {
        virtual ~BackendData() = default;
    };
    std::unique_ptr<BackendData> backend;

private:
    RenderTextureDesc desc_;
    std::shared_ptr<Texture> texture_;
};

} // namespace Engine
