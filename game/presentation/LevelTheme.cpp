// Reading the level themes and painting a level with its theme.
#include "game/presentation/LevelTheme.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/gameplay/LevelBoard.h"
#include "game/voxel/Fragment.h"
#include "game/voxel/FragmentFactories.h"
#include "game/voxel/Level.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

void ReadColor(const nlohmann::json& value, Engine::Color& out, const std::string& where) {
    Engine::Color c;
    std::string err = Engine::detail::ReadColor(value, c);
    if (err.empty())
        out = c;
    else
        Log::Warning(Str(where, " ", err, "; the default is kept"));
}

ThemeLook ParseLook(const nlohmann::json& entry, const std::string& where) {
    ThemeLook look;
    look.id = entry["id"].get<std::string>();
    if (auto it = entry.find("board"); it != entry.end()) ReadColor(*it, look.board, where + ": \"board\"");
    if (auto it = entry.find("background"); it != entry.end()) {
        if (it->is_array() && it->size() == 2) {
            ReadColor((*it)[0], look.backgroundNear, where + ": \"background\" near");
            ReadColor((*it)[1], look.backgroundFar, where + ": \"background\" far");
        } else {
            Log::Warning(Str(
                where, ": \"background\" must be a list of two colours (near, far); the default is kept"));
        }
    }
    if (auto it = entry.find("palette"); it != entry.end()) {
        std::vector<Engine::Color> palette;
        if (it->is_array())
            for (const auto& value : *it) {
                Engine::Color c;
                if (Engine::detail::ReadColor(value, c).empty())
                    palette.push_back(c);
                else
                    Log::Warning(Str(where, ": a palette colour is not a colour; skipped"));
            }
        if (palette.empty())
            Log::Warning(Str(where, ": \"palette\" holds no colour; the default is kept"));
        else
            look.palette = std::move(palette);
    }
    return look;
}

const ThemeLook& BuiltInLook() {
    static const ThemeLook look{.id = "built-in"};
    return look;
}

} // namespace

Engine::Color ThemeLook::PaletteColor(int slot) const {
    if (palette.empty()) return BuiltInLook().palette.front();
    const int n = static_cast<int>(palette.size());
    return palette[static_cast<size_t>(((slot % n) + n) % n)];
}

ThemeBook ParseLevelThemes(const std::string& text, const std::string& path) {
    ThemeBook book;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("themes") || !doc["themes"].is_array()) {
        Log::Error(Str("Level themes '", path,
                       "': expected an object with a \"themes\" list; levels keep the built-in look"));
        return book;
    }
    const auto& list = doc["themes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        const std::string where = Str("Level themes '", path, "' entry ", i);
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
            Log::Warning(Str(where, ": no \"id\"; skipped"));
            continue;
        }
        ThemeLook look = ParseLook(entry, where);
        bool repeated = false;
        for (const auto& other : book.themes)
            repeated = repeated || other.id == look.id;
        if (repeated) {
            Log::Warning(Str(where, ": id '", look.id, "' is already described; skipped"));
            continue;
        }
        book.themes.push_back(std::move(look));
    }
    if (auto it = doc.find("fallback"); it != doc.end() && it->is_string())
        book.fallback = it->get<std::string>();
    bool known = false;
    for (const auto& look : book.themes)
        known = known || look.id == book.fallback;
    if (!known) {
        Log::Warning(Str("Level themes '", path, "': the fallback '", book.fallback, "' is not a theme; ",
                         book.themes.empty() ? "the built-in look" : "'" + book.themes.front().id + "'",
                         " stands in for unknown themes"));
        book.fallback = book.themes.empty() ? std::string() : book.themes.front().id;
    }
    return book;
}

const ThemeLook& FindLevelTheme(const ThemeBook& book, const std::string& id) {
    const ThemeLook* fallback = nullptr;
    for (const auto& look : book.themes) {
        if (look.id == id) return look;
        if (look.id == book.fallback) fallback = &look;
    }
    Log::Warning(Str("Level theme '", id, "' is unknown; the level gets the '",
                     fallback ? fallback->id : BuiltInLook().id, "' look"));
    return fallback ? *fallback : BuiltInLook();
}

const ThemeBook& LevelThemes() {
    // Read once per assets folder: the themes are content, like the catalogue.
    static std::filesystem::path root;
    static ThemeBook book;
    static bool loaded = false;
    Engine::AssetStore* store = Engine::AssetStore::Current();
    if (!store) return book;
    if (loaded && root == store->Root()) return book;
    loaded = true;
    root = store->Root();
    book = {};
    if (auto text = store->ReadText(LEVEL_THEMES_ASSET, {".json"}))
        book = ParseLevelThemes(*text, LEVEL_THEMES_ASSET);
    else
        Log::Error(Str("Level themes: the '", LEVEL_THEMES_ASSET,
                       "' asset could not be read; levels keep the built-in look"));
    return book;
}

const ThemeLook& LevelTheme::Look() {
    if (look_ == nullptr) look_ = &FindLevelTheme(LevelThemes(), theme);
    return *look_;
}

void LevelTheme::Apply(Level& level) {
    const ThemeLook& look = Look();
    level.backgroundColor = look.backgroundNear;
    Engine::Node* root = level.GetNode();
    for (LevelBoard* board : root->GetComponentsInChildren<LevelBoard>(true))
        board->SetColor(look.board);
    for (ThemePaint* paint : root->GetComponentsInChildren<ThemePaint>(true))
        paint->Paint(look);
}

std::shared_ptr<Engine::Mesh> LevelTheme::CreateGroundMesh(Engine::Color nearColor, Engine::Color farColor) {
    auto mesh = Engine::Mesh::Create();
    mesh->SetVertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetColors({nearColor, nearColor, farColor, farColor});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

void LevelTheme::PaintBackground(Engine::MeshRenderer* ground, Engine::Camera* camera) {
    const ThemeLook& look = Look();
    if (camera) camera->SetBackgroundColor(look.backgroundFar);
    if (!ground) return;
    Engine::AssetStore* store = Engine::AssetStore::Current();
    auto shader = store ? store->Load<Engine::Shader>("Shaders/VertexColor") : nullptr;
    auto* filter = ground->GetNode()->GetComponent<Engine::MeshFilter>();
    if (!shader || !filter) {
        Log::Warning(Str("Level theme '", look.id,
                         "': the ground has no mesh slot or the vertex-colour shader is "
                         "missing; it keeps one colour"));
        if (auto material = ground->SharedMaterial()) material->SetColor(look.backgroundNear);
        return;
    }
    filter->SetSharedMesh(CreateGroundMesh(look.backgroundNear, look.backgroundFar));
    ground->SetSharedMaterial(Engine::Material::Create(std::move(shader)));
}

void ThemePaint::Paint(const ThemeLook& look) {
    const Engine::Color color = look.PaletteColor(slot);
    Engine::Node* node = GetNode();
    if (auto* box = node->GetComponent<FragmentBox>()) {
        box->color = color;
        return;
    }
    if (auto* pillar = node->GetComponent<FragmentPillar>()) {
        pillar->color = color;
        return;
    }
    if (node->GetComponent<FragmentCollection>()) {
        // The pieces share their template's plain material with every other piece: this pile
        // gets a copy of its own.
        std::shared_ptr<Engine::Material> material;
        for (Fragment* piece : node->GetComponentsInChildren<Fragment>(true)) {
            Engine::MeshRenderer* renderer = piece->MeshRenderer();
            if (!renderer || !renderer->SharedMaterial()) continue;
            if (!material) {
                material = Engine::Material::Copy(*renderer->SharedMaterial());
                material->SetColor(color);
            }
            renderer->SetSharedMaterial(material);
        }
        return;
    }
    Log::Warning(Str("ThemePaint on '", node->Name(), "': no box, pillar or pile on its node to paint"));
}

} // namespace Vorn
