// The asset store: assets are loaded by path relative to the assets root ("Levels/Alpha",
// "Audio/coin_collect"), with or without their file extension. A path that escapes the root
// (absolute, "..", or through a link that leads outside) is refused. Loaded assets are cached per
// type; ReleaseUnused drops those that nothing else holds.
#pragma once

#include "engine/core/MainLoop.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

/// Raw text of a file (layouts, CSV, JSON data).
struct TextAsset {
    std::string path; ///< the asset path it was loaded from
    std::string text;
};

/// Raw bytes of a file (voxel models, fonts, sounds).
struct BinaryAsset {
    std::string path;
    std::vector<unsigned char> bytes;
};

class AssetStore : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Content, 0};
    explicit AssetStore(std::filesystem::path root);

    /// The running loop's store, or null.
    static AssetStore* Current();

    const std::filesystem::path& Root() const { return root_; }

    /// Maps an asset path to a file under the root, trying the given extensions when the path has
    /// none that exists. Empty when the path is refused or no file exists (the reason is logged
    /// unless quiet).
    std::optional<std::filesystem::path>
    Resolve(const std::string& path, const std::vector<std::string>& extensions, bool quiet = false) const;
    /// Reads a whole file (no root guard: for files already resolved).
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    /// Whether the path is safe: relative, inside the root, no "..".
    static bool IsSafePath(const std::string& path);

    std::optional<std::string> ReadText(const std::string& path,
                                        const std::vector<std::string>& extensions = {},
                                        bool quiet = false) const;
    std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path,
                                                        const std::vector<std::string>& extensions = {},
                                                        bool quiet = false) const;

    /// Loader of one asset type: extensions to try, and a function from the file to the asset.
    using LoaderFn = std::function<std::shared_ptr<void>(AssetStore&, const std::string& path,
                                                         const std::filesystem::path& file)>;
    template <typename T>
    void RegisterLoader(
        std::vector<std::string> extensions,
        std::function<std::shared_ptr<T>(AssetStore&, const std::string&, const std::filesystem::path&)> fn) {
        RegisterLoaderRaw(std::type_index(typeid(T)), std::move(extensions),
                          [fn](AssetStore& s, const std::string& p, const std::filesystem::path& f) {
                              return std::static_pointer_cast<void>(fn(s, p, f));
                          });
    }
    void RegisterLoaderRaw(std::type_index type, std::vector<std::string> extensions, LoaderFn fn);
    bool HasLoader(std::type_index type) const;

    /// Loads (or returns the cached) asset of type T; null with an error logged when it fails
    /// (unless quiet: then only the loader's own errors, such as a parse error, are logged). A
    /// failure is remembered for the store's life, so later loads of that path give null at once
    /// without trying or logging again; only a quiet lookup of a file that does not exist is not
    /// remembered.
    template <typename T> std::shared_ptr<T> Load(const std::string& path, bool quiet = false) {
        return std::static_pointer_cast<T>(LoadRaw(path, std::type_index(typeid(T)), quiet));
    }
    std::shared_ptr<void> LoadRaw(const std::string& path, std::type_index type, bool quiet = false);
    /// True if an asset of that type exists at the path (without loading it).
    bool Exists(const std::string& path, std::type_index type) const;

    /// Drops cached assets that nothing else references; returns how many were dropped.
    int ReleaseUnused();
    size_t CachedCount() const;
    /// The path a cached asset was loaded from ("Sprites/skin_03"), or empty when it is not one
    /// of the store's (made in code, or released).
    std::string PathOf(const void* asset) const;

private:
    struct Loader {
        std::vector<std::string> extensions;
        LoaderFn fn;
    };
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::unordered_map<std::type_index, Loader> loaders_;
    std::unordered_map<std::string, std::shared_ptr<void>> cache_; // key: type name + '\n' + path
    std::unordered_map<std::string, bool> failed_;                 // same key; true once logged
    mutable std::mutex mutex_;
};

} // namespace Engine
