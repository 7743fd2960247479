// Scene loading: a scene is the layout "Scenes/<name>" under the assets root. Loads are additive.
// LoadSceneAsync reads and parses the file on a worker thread and builds the scene on the main
// thread on a later frame (never the frame of the request); then every scene-loaded handler is
// called with the new scene. A scene that cannot be loaded calls the failure handlers instead.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/scene/Layout.h"

#include <functional>
#include <future>
#include <map>
#include <string>

namespace Engine {

class AssetStore;

class SceneLoader : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Content, 10};
    using LoadedHandler = std::function<void(SceneInstance& scene)>;
    using FailedHandler = std::function<void(const std::string& sceneName, const std::string& error)>;

    SceneLoader(World& world, AssetStore& assets) : world_(world), assets_(assets) {}
    ~SceneLoader() override;

    /// The running loop's loader, or null.
    static SceneLoader* Current();

    /// Asset path of a scene's layout.
    static std::string ScenePath(const std::string& name) { return "Scenes/" + name; }

    /// Whether a layout file exists for the scene (no load, nothing logged).
    bool HasScene(const std::string& name) const;
    /// Starts loading a scene additively. onLoaded (optional) runs before the general handlers.
    void LoadSceneAsync(const std::string& name, LoadedHandler onLoaded = {});
    /// Loads a scene at once (the first screen at start-up). Null on failure, with an error logged.
    SceneInstance* LoadScene(const std::string& name);
    void UnloadScene(SceneInstance* scene) { world_.UnloadScene(scene); }

    int AddSceneLoadedHandler(LoadedHandler handler);
    int AddSceneFailedHandler(FailedHandler handler);
    void RemoveHandler(int id);

    /// Deterministic mode waits for each parse at the next frame instead of polling, so that a
    /// load always completes exactly one frame after its request (for fixed-step runs and tests).
    void SetDeterministic(bool deterministic) { deterministic_ = deterministic; }
    size_t PendingCount() const { return pending_.size(); }

    void BeginFrame() override;

private:
    struct Parsed {
        std::shared_ptr<Layout> layout;
        std::string error;
    };
    struct Pending {
        std::string name;
        LoadedHandler onLoaded;
        std::future<Parsed> parse;
        uint64_t requestFrame;
    };
    SceneInstance* Build(const std::string& name, const Layout& layout);
    void Fail(const std::string& name, const std::string& error);

    World& world_;
    AssetStore& assets_;
    std::vector<Pending> pending_;
    std::map<int, LoadedHandler> loadedHandlers_;
    std::map<int, FailedHandler> failedHandlers_;
    int nextId_ = 1;
    bool deterministic_ = false;
};

} // namespace Engine
