// Material assets: "Materials/<name>" is a JSON file under assets/Materials/ that layouts name in
// a renderer's "materials" (or "material") field. Every renderer that names one file shares one
// Material, so their objects batch into one instanced draw per mesh.
//
//   {
//     "shader": "Shaders/VoxelLit",          required; "VoxelLit" works too
//     "color": "#E8C547",                     "_Color": "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]
//     "mainTexture": "Sprites/road",          "_MainTex"
//     "textureOffset": [0, 0],                main texture offset
//     "renderQueue": 2000,                    overrides the shader's queue
//     "transparent": true,                    queue 3000 (sorted far to near); the shader must blend
//     "floats":   { "_Glow": 1.5 },
//     "colors":   { "_RimColor": "#FFFFFF" },
//     "vectors":  { "_Wind": [1, 0, 0, 0] },
//     "textures": { "_Mask": "Sprites/mask" }
//   }
//
// Lit and shadowed like the level: "Shaders/VoxelLit" (depth shadow caster) or
// "Shaders/VoxelLitSimpleShadow" (colour shadow caster). Unlit: "Shaders/Unlit", and with alpha
// "Shaders/UnlitTransparent" (Materials/Glow): the shadow cameras draw whatever their culling
// mask holds, so put glows on a layer outside it (Effect, 9) to keep them from casting. A file that is not a
// JSON object or whose shader cannot be loaded gives no material (logged, naming the file); a bad value of
// any other key is logged and left at its default; unknown keys are warned about.
#pragma once

#include "engine/render/Material.h"

#include <memory>
#include <string>

namespace Engine {

class AssetStore;

/// Folder of the material assets.
constexpr const char* MATERIAL_FOLDER = "Materials/";

/// A material from the text of a material file; `path` names it in the log. Null when unusable.
std::shared_ptr<Material> ParseMaterialAsset(AssetStore& store, const std::string& path,
                                             const std::string& text);

/// Lets the asset store load Material assets (".json").
void RegisterMaterialLoader(AssetStore& store);

} // namespace Engine
