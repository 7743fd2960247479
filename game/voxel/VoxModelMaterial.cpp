// The palette texture and material of a voxel model.
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/voxel/VoxModel.h"

#include <algorithm>
#include <array>

namespace Vorn {

std::shared_ptr<Engine::Material> VoxModel::CreateMaterialFromPalette(std::span<const uint8_t> palette,
                                                                      const Engine::Material* material) {
    std::array<uint8_t, PALETTE_BYTES> texels{};
    if (palette.size() < texels.size()) {
        Engine::Log::Error(Engine::Str("Voxel palette holds ", palette.size(), " bytes, needs ",
                                       PALETTE_BYTES, "; the missing entries stay transparent"));
    }
    std::copy_n(palette.begin(), std::min(palette.size(), texels.size()), texels.begin());
    Engine::TextureDesc desc;
    desc.width = 256;
    desc.height = 1;
    desc.filter = Engine::TextureFilter::Point;
    desc.wrap = Engine::TextureWrap::Clamp;
    desc.srgb = true;
    desc.mipmaps = false;
    desc.format = Engine::TextureFormat::Rgba8;
    auto texture = Engine::Texture::Create(desc, texels.data());
    auto copy = material ? Engine::Material::Copy(*material) : std::make_shared<Engine::Material>();
    copy->SetMainTexture(std::move(texture));
    return copy;
}

} // namespace Vorn
