// Reading material files.
#include "engine/render/MaterialAsset.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <array>
#include <string_view>

namespace Engine {

namespace {

constexpr std::array<std::string_view, 10> KEYS = {
    "shader",      "color",  "mainTexture", "textureOffset", "renderQueue",
    "transparent", "floats", "colors",      "vectors",       "textures"};

class Reader {
public:
    Reader(AssetStore& store, const std::string& path) : store_(store), path_(path) {}

    void Bad(const std::string& key, const std::string& why) const {
        Log::Error(Str("Material '", path_, "': \"", key, "\" ", why, "; left at its default"));
    }

    std::shared_ptr<Texture> LoadTexture(const std::string& key, const Json& j) const {
        if (!j.is_string()) {
            Bad(key, "expected a texture path such as \"Sprites/name\"");
            return nullptr;
        }
        auto texture = store_.Load<Texture>(j.get<std::string>());
        if (!texture) Bad(key, "names the texture '" + j.get<std::string>() + "' that could not be loaded");
        return texture;
    }

    // Calls set(name, value) for each entry of an object of named values read by read().
    template <typename Read, typename Set>
    void EachNamed(const Json& root, const char* key, Read read, Set set) const {
        if (!root.contains(key)) return;
        const Json& j = root[key];
        if (!j.is_object()) return Bad(key, "expected an object of named values");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string entry = std::string(key) + "." + it.key();
            read(entry, it.value(), [&](auto value) { set(it.key(), value); });
        }
    }

    std::shared_ptr<Shader> LoadShader(const Json& j) const {
        if (!j.is_string()) {
            Log::Error(Str("Material '", path_,
                           "': \"shader\" must be a shader path such as \"Shaders/VoxelLit\"; no material"));
            return nullptr;
        }
        std::string name = j.get<std::string>();
        if (name.rfind("Shaders/", 0) != 0) name = "Shaders/" + name;
        auto shader = store_.Load<Shader>(name);
        if (!shader)
            Log::Error(Str("Material '", path_, "': shader '", name, "' could not be loaded; no material"));
        return shader;
    }

private:
    AssetStore& store_;
    const std::string& path_;
};

} // namespace

std::shared_ptr<Material> ParseMaterialAsset(AssetStore& store, const std::string& path,
                                             const std::string& text) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(Str("Material '", path, "' is not a JSON object; no material"));
        return nullptr;
    }
    Reader in(store, path);
    if (!root.contains("shader")) {
        Log::Error(Str("Material '", path, "' names no \"shader\"; no material"));
        return nullptr;
    }
    auto shader = in.LoadShader(root["shader"]);
    if (!shader) return nullptr;
    auto material = Material::Create(shader);

    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for (std::string_view k : KEYS)
            known = known || k == it.key();
        if (!known) Log::Warning(Str("Material '", path, "': unknown key \"", it.key(), "\" ignored"));
    }

    if (root.contains("color")) {
        Color c;
        std::string err = detail::ReadColor(root["color"], c);
        if (err.empty())
            material->SetColor(c);
        else
            in.Bad("color", err);
    }
    if (root.contains("mainTexture") && !root["mainTexture"].is_null())
        material->SetMainTexture(in.LoadTexture("mainTexture", root["mainTexture"]));
    if (root.contains("textureOffset")) {
        Vec2 offset;
        std::string err = detail::ReadFloats(root["textureOffset"], &offset.x, 2);
        if (err.empty())
            material->SetMainTextureOffset(offset);
        else
            in.Bad("textureOffset", err);
    }
    if (root.contains("transparent")) {
        const Json& j = root["transparent"];
        if (!j.is_boolean()) {
            in.Bad("transparent", "expected true or false");
        } else if (j.get<bool>()) {
            material->SetRenderQueue(QUEUE_TRANSPARENT);
            if (!shader->State().blend)
                Log::Warning(Str("Material '", path, "': transparent, but its shader '", shader->Name(),
                                 "' does not blend (Shaders/UnlitTransparent does); drawn opaque"));
        }
    }
    if (root.contains("renderQueue")) {
        const Json& j = root["renderQueue"];
        if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 5000)
            material->SetRenderQueue(j.get<int>());
        else
            in.Bad("renderQueue", "expected a whole number from 0 to 5000");
    }

    in.EachNamed(
        root, "floats",
        [&](const std::string& key, const Json& j, auto set) {
            if (j.is_number())
                set(j.get<float>());
            else
                in.Bad(key, "expected a number");
        },
        [&](const std::string& name, float v) { material->SetFloat(name, v); });
    in.EachNamed(
        root, "colors",
        [&](const std::string& key, const Json& j, auto set) {
            Color c;
            std::string err = detail::ReadColor(j, c);
            if (err.empty())
                set(c);
            else
                in.Bad(key, err);
        },
        [&](const std::string& name, Color c) { material->SetColor(name, c); });
    in.EachNamed(
        root, "vectors",
        [&](const std::string& key, const Json& j, auto set) {
            Vec4 v;
            std::string err = detail::ReadFloats(j, &v.x, 4);
            if (err.empty())
                set(v);
            else
                in.Bad(key, err);
        },
        [&](const std::string& name, Vec4 v) { material->SetVector(name, v); });
    in.EachNamed(
        root, "textures",
        [&](const std::string& key, const Json& j, auto set) {
            if (auto t = in.LoadTexture(key, j)) set(t);
        },
        [&](const std::string& name, const std::shared_ptr<Texture>& t) { material->SetTexture(name, t); });
    return material;
}

void RegisterMaterialLoader(AssetStore& store) {
    store.RegisterLoader<Material>(
        {".json", ""}, [](AssetStore& s, const std::string& path, const std::filesystem::path& file) {
            auto text = AssetStore::ReadFile(file);
            if (!text) return std::shared_ptr<Material>();
            return ParseMaterialAsset(s, path, *text);
        });
}

} // namespace Engine
