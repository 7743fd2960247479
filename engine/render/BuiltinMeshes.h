// Built-in meshes that layouts name by path without any file behind them, and the layout field
// type that reads a mesh by path.
//
//   { "type": "MeshFilter", "mesh": "Meshes/Cube" },
//   { "type": "MeshRenderer", "materials": ["Materials/LitWhite"] }
//
//   "Meshes/Cube"      1 x 1 x 1, centred on the origin
//   "Meshes/Sphere"    diameter 1, centred (24 slices, 16 stacks, smooth normals)
//   "Meshes/Cylinder"  diameter 1, height 1 along y, centred; flat caps
//   "Meshes/Cone"      base diameter 1 at y = -0.5, apex at y = +0.5; flat base
//   "Meshes/Funnel"    open trumpet, height 1 along y, centred: diameter 0.16 at the foot (y = -0.5)
//                      flaring to 1 at the top; no caps; v from the foot (0) to the top (1)
//   "Meshes/Plane"     10 x 10 on XZ at y = 0 facing +y, centred (a ground plane; scale 0.1 for 1 x 1)
//   "Meshes/Quad"      1 x 1 on XY at z = 0 facing -z (towards a camera that looks along +z)
//
// Every mesh has normals and texture coordinates 0..1 across each face (the sphere, cylinder and
// cone wrap u once around y) laid out unmirrored as seen from outside, no vertex colours; for
// every triangle (a, b, c), (b - a) x (c - a) points along its normals, as the engine's front faces do.
// Loading a path twice gives the same mesh while anyone holds it, so renderers of one built-in mesh and one
// material draw in one instanced call. The mesh is shared: copy it (std::make_shared<Mesh>(*mesh)) before
// editing.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// Prefix of the built-in mesh paths.
constexpr std::string_view BUILTIN_MESH_FOLDER = "Meshes/";

/// The built-in mesh of that path ("Meshes/Cube"), or null for any other path (not logged).
std::shared_ptr<Mesh> BuiltinMesh(std::string_view path);
/// The built-in paths, comma separated, for error messages.
const std::string& BuiltinMeshNames();

/// Mesh fields read a built-in mesh path; anything else is a field error naming the path.
template <> struct FieldCodec<std::shared_ptr<Mesh>> {
    static const char* TypeName() { return "mesh"; }
    static std::string Read(const Json& j, std::shared_ptr<Mesh>& v, FieldReader&) {
        if (j.is_null()) {
            v.reset();
            return "";
        }
        if (!j.is_string()) return "expected a mesh path such as \"Meshes/Cube\"";
        auto mesh = BuiltinMesh(j.get<std::string>());
        if (!mesh)
            return "unknown mesh '" + j.get<std::string>() + "' (built in: " + BuiltinMeshNames() + ")";
        v = std::move(mesh);
        return "";
    }
    static Json Write(const std::shared_ptr<Mesh>&) { return nullptr; }
};

} // namespace Engine
