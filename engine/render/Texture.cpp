// CPU-side texture storage and the shared white texture.
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

namespace Engine {

Texture::Texture(const TextureDesc& desc) : desc_(desc) {
    desc_.width = std::max(1, desc_.width);
    desc_.height = std::max(1, desc_.height);
    if (!desc_.renderTarget)
        pixels_.assign(static_cast<size_t>(desc_.width) * static_cast<size_t>(desc_.height) *
                           static_cast<size_t>(TexelBytes()),
                       0);
}

std::shared_ptr<Texture> Texture::Create(const TextureDesc& desc, const uint8_t* rgba) {
    auto t = std::make_shared<Texture>(desc);
    if (rgba) t->SetPixels(rgba);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        const uint8_t px[4] = {255, 255, 255, 255};
        return Create(TextureDesc{1, 1, TextureFilter::Point, TextureWrap::Clamp, true, false}, px);
    }();
    return white;
}

void Texture::SetPixels(const uint8_t* rgba) {
    if (pixels_.empty()) return;
    std::memcpy(pixels_.data(), rgba, pixels_.size());
    ++version_;
}

std::array<uint8_t, 4> Texture::Texel(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= desc_.width || y >= desc_.height) return {0, 0, 0, 0};
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(desc_.width) + static_cast<size_t>(x)) *
                      static_cast<size_t>(TexelBytes());
    if (desc_.format == TextureFormat::Alpha8) return {255, 255, 255, pixels_[at]};
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

std::vector<uint8_t> Texture::Rgba8() const {
    if (desc_.format != TextureFormat::Alpha8) return pixels_;
    std::vector<uint8_t> rgba(pixels_.size() * 4, 255);
    for (size_t i = 0; i < pixels_.size(); ++i)
        rgba[i * 4 + 3] = pixels_[i];
    return rgba;
}

void Texture::SetRegion(int x, int y, int w, int h, const uint8_t* rgba) {
    if (pixels_.empty()) return;
    const size_t texel = static_cast<size_t>(TexelBytes());
    for (int row = 0; row < h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= desc_.height) continue;
        for (int col = 0; col < w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= desc_.width) continue;
            std::memcpy(&pixels_[(static_cast<size_t>(ty) * desc_.width + tx) * texel],
                        &rgba[(static_cast<size_t>(row) * w + col) * texel], texel);
        }
    }
    ++version_;
}

} // namespace Engine
