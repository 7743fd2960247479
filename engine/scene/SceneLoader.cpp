// Additive, asynchronous scene loading.
#include "engine/scene/SceneLoader.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace Engine {

SceneLoader::~SceneLoader() {
    for (auto& p : pending_)
        if (p.parse.valid()) p.parse.wait();
}

SceneLoader* SceneLoader::Current() {
    MainLoop* loop = MainLoop::Current();
    return loop ? loop->GetSystem<SceneLoader>() : nullptr;
}

bool SceneLoader::HasScene(const std::string& name) const {
    return assets_.Resolve(ScenePath(name), {".json"}, true).has_value();
}

void SceneLoader::LoadSceneAsync(const std::string& name, LoadedHandler onLoaded) {
    const std::string path = ScenePath(name);
    auto file = assets_.Resolve(path, {".json"}, true);
    std::future<Parsed> parse;
    if (!file) {
        std::promise<Parsed> p;
        p.set_value({nullptr, AssetStore::IsSafePath(path) ? "no such scene" : "refused scene name"});
        parse = p.get_future();
    } else {
        parse = std::async(std::launch::async, [path, f = *file]() {
            Parsed out;
            auto text = AssetStore::ReadFile(f);
            if (!text)
                out.error = "could not read " + f.string();
            else
                out.layout = Layout::Parse(path, *text, out.error);
            return out;
        });
    }
    pending_.push_back({name, std::move(onLoaded), std::move(parse), Time::FrameCount()});
}

SceneInstance* SceneLoader::LoadScene(const std::string& name) {
    const std::string path = ScenePath(name);
    auto text = assets_.ReadText(path, {".json"});
    if (!text) {
        Fail(name, "no such scene");
        return nullptr;
    }
    std::string error;
    auto layout = Layout::Parse(path, *text, error);
    if (!layout) {
        Fail(name, error);
        return nullptr;
    }
    return Build(name, *layout);
}

SceneInstance* SceneLoader::Build(const std::string& name, const Layout& layout) {
    SceneInstance* scene = world_.CreateScene(name);
    LayoutBuilder(world_, &assets_).Build(layout, nullptr, scene);
    return scene;
}

void SceneLoader::Fail(const std::string& name, const std::string& error) {
    Log::Error(Str("Scene '", name, "' could not be loaded: ", error));
    auto handlers = failedHandlers_;
    for (auto& [id, h] : handlers)
        h(name, error);
}

void SceneLoader::BeginFrame() {
    if (pending_.empty()) return;
    const uint64_t frame = Time::FrameCount();
    // Completed loads leave the list before their handlers run: handlers may request more loads.
    std::vector<std::pair<Pending, Parsed>> done;
    for (auto it = pending_.begin(); it != pending_.end();) {
        bool later = frame > it->requestFrame;
        bool ready = later && (deterministic_ ||
                               it->parse.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        if (!ready) {
            ++it;
            continue;
        }
        Parsed parsed = it->parse.get();
        done.emplace_back(std::move(*it), std::move(parsed));
        it = pending_.erase(it);
    }
    for (auto& [p, parsed] : done) {
        if (!parsed.layout) {
            Fail(p.name, parsed.error);
            continue;
        }
        SceneInstance* scene = Build(p.name, *parsed.layout);
        Handle<Object> alive(scene);
        if (p.onLoaded) p.onLoaded(*scene);
        auto handlers = loadedHandlers_;
        for (auto& [id, h] : handlers)
            if (alive) h(*scene);
    }
}

int SceneLoader::AddSceneLoadedHandler(LoadedHandler handler) {
    int id = nextId_++;
    loadedHandlers_[id] = std::move(handler);
    return id;
}

int SceneLoader::AddSceneFailedHandler(FailedHandler handler) {
    int id = nextId_++;
    failedHandlers_[id] = std::move(handler);
    return id;
}

void SceneLoader::RemoveHandler(int id) {
    loadedHandlers_.erase(id);
    failedHandlers_.erase(id);
}

} // namespace Engine
