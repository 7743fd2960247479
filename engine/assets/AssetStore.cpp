// Asset path resolution, the root guard and per-type caches.
#include "engine/assets/AssetStore.h"

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

namespace Engine {

namespace fs = std::filesystem;

// Turns asset paths into files under one root folder and caches what the registered loaders make
// of them. LoadRaw consults the cache and the remembered failures, then Resolve finds the file and
// the loader for the requested type builds the asset. ReadText and ReadBytes also go through
// Resolve but bypass the cache. mutex_ guards the loader table, cache and failure list; it is
// released while a loader runs, so a loader can request further assets from the same store without
// deadlock.
std::optional<std::string> AssetStore::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only a bad input stream counts as failure. An empty file sets the fail state on ss, not on
    // in, and yields an empty string.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

AssetStore::AssetStore(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    // Resolve compares link-resolved files against this path, so the root must be link-resolved as
    // well; otherwise a root that is itself a link would make its own files look outside. The weak
    // form also accepts a root that does not exist yet.
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
    // Extensions are tried in list order and "" means the path as written: "Levels/Alpha" is tried
    // bare, then as "Levels/Alpha.json".
    RegisterLoader<TextAsset>({"", ".json", ".csv", ".txt"},
                              [](AssetStore&, const std::string& p, const fs::path& f) {
                                  auto text = ReadFile(f);
                                  if (!text) return std::shared_ptr<TextAsset>();
                                  return std::make_shared<TextAsset>(TextAsset{p, std::move(*text)});
                              });
    RegisterLoader<BinaryAsset>(
        {"", ".bytes", ".vox", ".vorn"}, [](AssetStore&, const std::string& p, const fs::path& f) {
            auto text = ReadFile(f);
            if (!text) return std::shared_ptr<BinaryAsset>();
            return std::make_shared<BinaryAsset>(
                BinaryAsset{p, std::vector<unsigned char>(text->begin(), text->end())});
        });
}

AssetStore* AssetStore::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<AssetStore>() : nullptr;
}

bool AssetStore::IsSafePath(const std::string& path) {
    // System calls end a file name at the first null byte, so the file opened would differ from
    // the path checked.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    fs::path p(path);
    // The explicit slash tests refuse a leading backslash even on platforms where it is an
    // ordinary character.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || path[0] == '/' || path[0] == '\\')
        return false;
    // Normalising first folds inner steps: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    for (const auto& part : p.lexically_normal())
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> AssetStore::Resolve(const std::string& path,
                                            const std::vector<std::string>& extensions, bool quiet) const {
    if (!IsSafePath(path)) {
        if (!quiet)
            Log::Error(Str("Asset path '", path, "' is refused: it must stay inside the assets folder"));
        return std::nullopt;
    }
    std::vector<std::string> tries = extensions.empty() ? std::vector<std::string>{""} : extensions;
    for (const auto& ext : tries) {
        fs::path candidate = canonicalRoot_ / fs::path(path + ext);
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        // Links must not lead outside the root either.
        fs::path real = fs::weakly_canonical(candidate, ec);
        if (ec) continue;
        // The relative path starts with ".." when the real file lies outside the root, and is
        // empty when no relative path exists, as between two drives.
        auto rel = real.lexically_relative(canonicalRoot_);
        if (rel.empty() || *rel.begin() == "..") {
            if (!quiet)
                Log::Error(Str("Asset path '", path, "' is refused: it leads outside the assets folder"));
            return std::nullopt;
        }
        return real;
    }
    if (!quiet) Log::Error(Str("Asset '", path, "' not found under ", root_.string()));
    return std::nullopt;
}

std::optional<std::string>
AssetStore::ReadText(const std::string& path, const std::vector<std::string>& extensions, bool quiet) const {
    auto file = Resolve(path, extensions, quiet);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text && !quiet) Log::Error(Str("Asset '", path, "' could not be read"));
    return text;
}

std::optional<std::vector<unsigned char>>
AssetStore::ReadBytes(const std::string& path, const std::vector<std::string>& extensions, bool quiet) const {
    auto text = ReadText(path, extensions, quiet);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

void AssetStore::RegisterLoaderRaw(std::type_index type, std::vector<std::string> extensions, LoaderFn fn) {
    std::lock_guard lock(mutex_);
    // Registering a type again replaces its loader; assets already cached stay.
    loaders_[type] = Loader{std::move(extensions), std::move(fn)};
}

bool AssetStore::HasLoader(std::type_index type) const {
    std::lock_guard lock(mutex_);
    return loaders_.count(type) > 0;
}

std::shared_ptr<void> AssetStore::LoadRaw(const std::string& path, std::type_index type, bool quiet) {
    // The type is part of the key, so one path loaded as text and as bytes has two entries. PathOf
    // relies on the newline to cut the type off again.
    std::string key = std::string(type.name()) + '\n' + path;
    Loader loader;
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        // A failure is remembered: retrying it on every use would log it every frame.
        if (auto it = failed_.find(key); it != failed_.end()) {
            // A failure first met by a quiet load is stored as false; the first load that is not
            // quiet logs it and sets true, and later ones stay silent.
            if (!quiet && !it->second) Log::Error(Str("Asset '", path, "' could not be loaded"));
            it->second = it->second || !quiet;
            return nullptr;
        }
        auto lt = loaders_.find(type);
        if (lt == loaders_.end()) {
            Log::Error(Str("No loader for the type of asset '", path, "'"));
            return nullptr;
        }
        // Copied so that the loader can run after the lock is released.
        loader = lt->second;
    }
    // Takes the mutex itself, so it must be called with the lock released.
    const auto fail = [&] {
        std::lock_guard lock(mutex_);
        failed_[key] = !quiet;
        return nullptr;
    };
    auto file = Resolve(path, loader.extensions, quiet);
    // A quiet lookup of an absent file is an optional asset that may still appear (a sound
    // clip): it costs no log line and is looked up again next time.
    if (!file) return quiet ? nullptr : fail();
    auto asset = loader.fn(*this, path, *file);
    if (!asset) {
        if (!quiet) Log::Error(Str("Asset '", path, "' could not be loaded"));
        return fail();
    }
    std::lock_guard lock(mutex_);
    cache_[key] = asset;
    return asset;
}

bool AssetStore::Exists(const std::string& path, std::type_index type) const {
    std::vector<std::string> exts;
    {
        std::lock_guard lock(mutex_);
        auto lt = loaders_.find(type);
        if (lt != loaders_.end()) exts = lt->second.extensions;
    }
    // Without a registered loader the extension list is empty, and Resolve tries only the path as
    // written.
    return Resolve(path, exts, true).has_value();
}

int AssetStore::ReleaseUnused() {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 means the cache is the sole owner. An asset held only by another cached
        // asset may survive until the next call, depending on which of them is visited first.
        if (it->second.use_count() == 1) {
            it = cache_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

std::string AssetStore::PathOf(const void* asset) const {
    if (asset == nullptr) return {};
    std::lock_guard lock(mutex_);
    for (const auto& [key, cached] : cache_)
        if (cached.get() == asset) return key.substr(key.find('\n') + 1);
    return {};
}

size_t AssetStore::CachedCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

} // namespace Engine
