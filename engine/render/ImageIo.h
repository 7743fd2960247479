// PNG files in and out (stb): screenshots, and the sprites that the asset store loads as textures.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Writes RGBA pixels given bottom row first (as GL reads them) as a PNG, top row first.
/// False (logged) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp);

/// Decodes a PNG (or any image stb reads) to RGBA rows bottom to top. False when it is not an image.
bool DecodeImage(const std::vector<unsigned char>& bytes, int& width, int& height,
                 std::vector<uint8_t>& rgbaBottomUp);

/// A texture from image bytes: sRGB colour, bilinear, clamped. Null (logged with `name`) when the
/// bytes are not an image.
std::shared_ptr<Texture> LoadTexture(const std::string& name, const std::vector<unsigned char>& bytes);

} // namespace Engine
