// Reading the skin looks.
#include "game/gameplay/SkinLook.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {

// An absent key is silent, while an unreadable value is logged. The colour is read into a
// temporary, so a failed read cannot leave the default half overwritten.
void ReadColor(const nlohmann::json& entry, const char* key, Engine::Color& out, const std::string& where) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    Engine::Color c;
    std::string err = Engine::detail::ReadColor(*it, c);
    if (err.empty())
        out = c;
    else
        Log::Warning(Str(where, ": \"", key, "\" ", err, "; the default is kept"));
}

} // namespace

std::vector<SkinLook> ParseSkinLooks(const std::string& text, const std::string& path) {
    std::vector<SkinLook> looks;
    // Exceptions are turned off here: malformed text gives a discarded value, which the next test
    // catches together with a wrong shape.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("looks") || !doc["looks"].is_array()) {
        Log::Error(Str("Skin looks '", path,
                       "': expected an object with a \"looks\" list; the tornado keeps its own look"));
        return looks;
    }
    const auto& list = doc["looks"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        const std::string where = Str("Skin looks '", path, "' entry ", i);
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
            Log::Warning(Str(where, ": no \"id\"; skipped"));
            continue;
        }
        SkinLook look;
        look.id = entry["id"].get<std::string>();
        if (auto n = entry.find("name"); n != entry.end() && n->is_string())
            look.name = n->get<std::string>();
        ReadColor(entry, "funnel", look.funnel, where);
        ReadColor(entry, "core", look.core, where);
        ReadColor(entry, "dust", look.dust, where);
        ReadColor(entry, "paint", look.paint, where);
        // A bad band is dropped rather than replaced, so later ones move up: if the second of
        // three values is unreadable, the third becomes band 1.
        if (auto b = entry.find("bands"); b != entry.end()) {
            if (!b->is_array())
                Log::Warning(Str(where, ": \"bands\" is not a list; the bands keep their colours"));
            else
                for (const auto& value : *b) {
                    Engine::Color c;
                    if (Engine::detail::ReadColor(value, c).empty())
                        look.bands.push_back(c);
                    else
                        Log::Warning(Str(where, ": a band colour is not a colour; skipped"));
                }
        }
        // The first entry with an id wins. The test comes after the colours are read, so a
        // duplicate can still log warnings about its values.
        if (FindSkinLook(looks, look.id)) {
            Log::Warning(Str(where, ": id '", look.id, "' is already described; skipped"));
            continue;
        }
        looks.push_back(std::move(look));
    }
    return looks;
}

// The result points into the given vector, so it holds only until that vector is changed or
// destroyed. An empty list gives null.
const SkinLook* FindSkinLook(const std::vector<SkinLook>& looks, const std::string& id) {
    for (const auto& look : looks)
        if (look.id == id) return &look;
    return nullptr;
}

// The reference stays valid for the whole run, but its contents are replaced when the store's root
// changes, so pointers to single looks must not be kept across that.
const std::vector<SkinLook>& SkinLooks() {
    // Read once per assets folder: the looks are content, like the catalogue, and do not change
    // while the game runs.
    static std::filesystem::path root;
    static std::vector<SkinLook> looks;
    static bool loaded = false;
    Engine::AssetStore* store = Engine::AssetStore::Current();
    // Without a store nothing is marked as loaded, so a later call can still read the asset.
    if (!store) return looks;
    if (loaded && root == store->Root()) return looks;
    // Set before the read, so a missing or malformed asset is reported once per root and not
    // retried on every call.
    loaded = true;
    root = store->Root();
    looks.clear();
    if (auto text = store->ReadText(SKIN_LOOKS_ASSET, {".json"}))
        looks = ParseSkinLooks(*text, SKIN_LOOKS_ASSET);
    else
        Log::Error(Str("Skin looks: the '", SKIN_LOOKS_ASSET,
                       "' asset could not be read; the tornado keeps its own look"));
    return looks;
}

} // namespace Vorn
