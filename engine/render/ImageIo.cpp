// PNG encoding and image decoding through the stb library (its code lives in the system's libstb).
#include "engine/render/ImageIo.h"

#include "engine/core/Log.h"

#include <cstring>
#include <fstream>
#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine {

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* p = static_cast<unsigned char*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error(Str("PNG '", path.string(), "': no pixels to write"));
        return false;
    }
    // Flipped here rather than through stb's global flip switch, which is shared process state.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> topDown(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row],
                    &rgbaBottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, topDown.data(), static_cast<int>(row))) {
        Log::Error(Str("PNG '", path.string(), "': encoding failed"));
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        Log::Error(Str("PNG '", path.string(), "' could not be written"));
        return false;
    }
    return true;
}

bool DecodeImage(const std::vector<unsigned char>& bytes, int& width, int& height,
                 std::vector<uint8_t>& rgbaBottomUp) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return false;
    size_t row = static_cast<size_t>(w) * 4;
    rgbaBottomUp.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgbaBottomUp[static_cast<size_t>(y) * row], data + static_cast<size_t>(h - 1 - y) * row,
                    row);
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}

std::shared_ptr<Texture> LoadTexture(const std::string& name, const std::vector<unsigned char>& bytes) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!DecodeImage(bytes, w, h, px)) {
        const char* why = bytes.empty() ? "empty file" : stbi_failure_reason();
        Log::Error(Str("Texture '", name, "' is not an image the engine can read (",
                       why ? why : "unknown format", ")"));
        return nullptr;
    }
    TextureDesc d;
    d.width = w;
    d.height = h;
    d.filter = TextureFilter::Bilinear;
    d.wrap = TextureWrap::Clamp;
    d.srgb = true;
    return Texture::Create(d, px.data());
}

} // namespace Engine
