// Start-up registration of the render module: its component types for layouts, and the asset
// loaders for shaders ("Shaders/<name>", .glsl), textures ("Sprites/<name>", .png) and materials
// ("Materials/<name>", .json).
#pragma once

namespace Engine {

class AssetStore;

/// Camera, MeshFilter, MeshRenderer and Light.
void RegisterRenderComponents();
void RegisterRenderAssetLoaders(AssetStore& store);

} // namespace Engine
