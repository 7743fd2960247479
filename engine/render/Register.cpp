// Render component types and asset loaders.
#include "engine/render/Register.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIo.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace Engine {

// Makes the render module known to the engine: component types go into the global type registry,
// and loaders for shaders, textures and materials into the given asset store. Each loader turns a
// path into a shared asset, and the two written here return null when their source cannot be read.
void RegisterRenderComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<Camera>();
    r.Register<MeshFilter>();
    r.Register<MeshRenderer>();
    r.Register<Light>();
    RegisterParticleComponents();
}

void RegisterRenderAssetLoaders(AssetStore& store) {
    store.RegisterLoader<Shader>(
        {".glsl"}, [](AssetStore& s, const std::string& path, const std::filesystem::path&) {
            auto source = LoadShaderSource(s, path);
            // A typed empty pointer, since every return in the lambda must deduce the same type.
            if (!source) return std::shared_ptr<Shader>();
            // rfind from position 0 matches only at the start, so "Shaders/VoxelLit" loses its
            // 8-character prefix and becomes "VoxelLit"; other paths stay whole.
            std::string name = path.rfind("Shaders/", 0) == 0 ? path.substr(8) : path;
            return Shader::FromSource(name, *source);
        });
    store.RegisterLoader<Texture>(
        {".png", ""}, [](AssetStore&, const std::string& path, const std::filesystem::path& file) {
            auto bytes = AssetStore::ReadFile(file);
            if (!bytes) return std::shared_ptr<Texture>();
            return LoadTexture(path, std::vector<unsigned char>(bytes->begin(), bytes->end()));
        });
    RegisterMaterialLoader(store);
}

} // namespace Engine
