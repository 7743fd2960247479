// The scene manager's action queue.
#include "game/scenes/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"

#include <algorithm>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {
const char* ActionName(SceneManager::ActionType t) {
    static const char* names[] = {"OpenScene",    "CloseScene", "CloseScenes", "PreloadScene", "ReloadScene",
                                  "ReloadScenes", "OpenPopup",  "ClosePopup",  "ClosePopups"};
    auto i = static_cast<size_t>(t);
    return i < std::size(names) ? names[i] : "?";
}
} // namespace

template <typename T> void SceneManager::EraseFrom(std::vector<Engine::Handle<T>>& list, const SceneBase* s) {
    std::erase_if(list, [s](const Engine::Handle<T>& h) { return !h || h.Get() == s; });
}

void SceneManager::OnCreate() {
    initialized_ = true;
    if (auto* loader = Engine::SceneLoader::Current()) {
        Engine::Handle<SceneManager> self(this);
        loadedHandlerId_ = loader->AddSceneLoadedHandler([self](Engine::SceneInstance& s) {
            if (self) self->OnEngineSceneLoaded(s);
        });
        failedHandlerId_ =
            loader->AddSceneFailedHandler([self](const std::string& name, const std::string& error) {
                if (self) self->OnEngineSceneFailed(name, error);
            });
    } else {
        Log::Error("SceneManager: no scene loader is running; screens cannot be loaded");
    }

    Engine::World& world = *GetNode()->GetWorld();
    poolNode = world.CreateNode("pool", GetNode());
    sceneNode = world.CreateNode("scenes", GetNode());
    popupNode = world.CreateNode("popups", GetNode());

    // Adopt the screens already loaded.
    for (Engine::SceneInstance* s : world.Scenes()) {
        SceneBase* screen = FindScreenComponent(*s);
        if (!screen) continue;
        screen->id = SceneNames::GetSceneId(s->Name());
        screen->GetNode()->SetName(s->Name());
        scenes[s->Name()] = screen;
        if (auto* sc = dynamic_cast<Scene*>(screen)) {
            visibleScenes.emplace_back(sc);
            screen->GetNode()->SetParent(sceneNode.Get(), false);
        } else if (auto* p = dynamic_cast<Popup*>(screen)) {
            visiblePopups.emplace_back(p);
            screen->GetNode()->SetParent(popupNode.Get(), false);
        }
        world.UnloadScene(s);
    }
    // The popup shield sits between the screens and the popups, so that it dims the one and
    // not the other. (Done whether or not any screen was adopted.)
    if (popupShield && popupShield->GetNode()->Parent() == sceneNode->Parent())
        popupShield->GetNode()->SetSiblingIndex(sceneNode->SiblingIndex());
}

void SceneManager::OnServiceDestroy() {
    if (auto* loader = Engine::SceneLoader::Current()) {
        loader->RemoveHandler(loadedHandlerId_);
        loader->RemoveHandler(failedHandlerId_);
    }
}

// --- requests --------------------------------------------------------------------------------

void SceneManager::OpenScene(SceneID sceneId, std::any data, SceneOpenType openType) {
    Log::Info(Str("Scene requested: ", SceneNames::GetSceneName(sceneId),
                  openType == SceneOpenType::Single ? " (Single)" : " (Additive)"));
    Enqueue(std::make_unique<SceneOpenAction>(sceneId, openType, std::move(data)));
}
void SceneManager::PreloadScene(SceneID sceneId) {
    Enqueue(std::make_unique<SceneAction>(ActionType::PreloadScene, sceneId));
}
void SceneManager::CloseScene() {
    Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, SceneID::END));
}
void SceneManager::CloseScene(SceneID sceneId) {
    Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, sceneId));
}
void SceneManager::CloseScenes() {
    Enqueue(std::make_unique<Action>(ActionType::CloseScenes));
}
void SceneManager::OpenPopup(SceneID sceneId, std::any data) {
    Log::Info(Str("Popup requested: ", SceneNames::GetSceneName(sceneId)));
    Enqueue(std::make_unique<PopupOpenAction>(sceneId, std::move(data)));
}
void SceneManager::ClosePopup() {
    Enqueue(std::make_unique<Action>(ActionType::ClosePopup));
}
void SceneManager::ClosePopups() {
    Enqueue(std::make_unique<Action>(ActionType::ClosePopups));
}
void SceneManager::ReloadScenes() {
    Enqueue(std::make_unique<Action>(ActionType::ReloadScenes));
}
void SceneManager::ReloadScene(SceneID sceneId, std::any data) {
    Log::Info(Str("Scene reload requested: ", SceneNames::GetSceneName(sceneId)));
    Enqueue(std::make_unique<SceneReloadAction>(sceneId, std::move(data)));
}

// --- immediate operations --------------------------------------------------------------------

void SceneManager::ShowLoading(bool loadingAnimationEnabled, float opacity,
                               std::function<void()> onComplete) {
    if (loadingShield)
        loadingShield->Show(loadingAnimationEnabled, opacity, std::move(onComplete));
    else
        Log::Warning("SceneManager: no loading shield in the boot screen");
}

void SceneManager::HideLoading() {
    if (loadingShield) loadingShield->Hide();
}

void SceneManager::HideSplash() {
    if (!loadingScreen) return;
    Engine::Node* panel = loadingScreen->GetNode()->Parent();
    if (!panel || !panel->ActiveSelf()) return;
    Engine::Handle<Engine::Node> panelHandle(panel);
    if (splashTween_) splashTween_->Kill(false);
    splashTween_ = Engine::UiTweens::Fade(loadingScreen.Get(), 0, 0.2f);
    splashTween_->OnComplete([panelHandle] {
        if (panelHandle) panelHandle->SetActive(false);
    });
}

SceneBase* SceneManager::Find(const std::string& sceneName) const {
    auto it = scenes.find(sceneName);
    return it == scenes.end() ? nullptr : it->second.Get();
}

// --- per frame -------------------------------------------------------------------------------

void SceneManager::OnUpdate() {
    if (Engine::Input::BackPressed()) {
        EraseFrom(visiblePopups, nullptr);
        EraseFrom(visibleScenes, nullptr);
        if (!visiblePopups.empty())
            visiblePopups.back()->OnBackButtonPressed();
        else if (!visibleScenes.empty())
            visibleScenes.back()->OnBackButtonPressed();
    }
    if (action || actions.empty()) return;
    action = std::move(actions.front());
    actions.pop_front();
    RunAction();
}

void SceneManager::RunAction() {
    EraseFrom(visiblePopups, nullptr);
    EraseFrom(visibleScenes, nullptr);
    switch (action->type) {
    case ActionType::OpenScene:
    case ActionType::PreloadScene:
        LoadScreen(static_cast<SceneAction&>(*action).sceneId);
        return;
    case ActionType::CloseScene: {
        SceneID id = static_cast<SceneAction&>(*action).sceneId;
        if (id == SceneID::END) {
            if (visibleScenes.empty()) return Complete();
            Scene* top = visibleScenes.back().Get();
            visibleScenes.pop_back();
            top->AnimateOut();
            return;
        }
        auto* screen = dynamic_cast<Scene*>(Find(SceneNames::GetSceneName(id)));
        if (!screen) return Complete();
        EraseFrom(visibleScenes, screen);
        screen->AnimateOut();
        return;
    }
    case ActionType::CloseScenes: {
        auto list = visibleScenes;
        for (auto& s : list)
            if (s) Retire(s.Get());
        visibleScenes.clear();
        return Complete();
    }
    case ActionType::ReloadScene: {
        auto& a = static_cast<SceneReloadAction&>(*action);
        const std::string& name = SceneNames::GetSceneName(a.sceneId);
        SceneBase* screen = Find(name);
        if (!screen || !screen->GetNode()->ActiveSelf()) return Complete();
        if (screen->AliveAfterClose()) {
            screen->Init(a.data);
            return Complete();
        }
        a.index = screen->GetNode()->SiblingIndex();
        EraseFrom(visibleScenes, screen);
        Unregister(name);
        GetNode()->GetWorld()->Destroy(screen->GetNode());
        awaitedScene_ = name;
        if (auto* loader = Engine::SceneLoader::Current()) loader->LoadSceneAsync(name);
        return;
    }
    case ActionType::ReloadScenes: {
        auto list = visibleScenes;
        for (auto& s : list) {
            if (!s) continue;
            Enqueue(std::make_unique<SceneOpenAction>(s->id, SceneOpenType::Additive, std::any{}));
            Retire(s.Get());
        }
        visibleScenes.clear();
        return Complete();
    }
    case ActionType::OpenPopup: {
        auto& a = static_cast<PopupOpenAction&>(*action);
        SceneBase* existing = Find(SceneNames::GetSceneName(a.sceneId));
        if (existing && existing->GetNode()->ActiveSelf()) return Complete();
        if (visiblePopups.empty()) {
            if (popupShield) popupShield->Show(0.7f);
            LoadScreen(a.sceneId);
        } else {
            visiblePopups.back()->AnimateOut();
        }
        return;
    }
    case ActionType::ClosePopup:
    case ActionType::ClosePopups: {
        if (visiblePopups.empty()) return Complete();
        Popup* top = visiblePopups.back().Get();
        visiblePopups.pop_back();
        top->AnimateOut();
        if (visiblePopups.empty() && popupShield) popupShield->Hide();
        return;
    }
    }
}

void SceneManager::LoadScreen(SceneID id) {
    const std::string& name = SceneNames::GetSceneName(id);
    SceneBase* screen = Find(name);
    if (!screen) {
        if (name == SceneNames::INVALID_SCENE) {
            Log::Error(Str("SceneManager: ", ActionName(action->type), " of an invalid screen id ",
                           static_cast<int>(id), "; skipped"));
            return Complete();
        }
        auto* loader = Engine::SceneLoader::Current();
        if (loader && !loader->HasScene(name)) {
            // A screen this build does not ship yet: nothing to show, and the queue goes on.
            Log::Warning(Str("SceneManager: screen '", name, "' is not part of this build; ",
                             ActionName(action->type), " skipped"));
            if (action->type == ActionType::OpenPopup && visiblePopups.empty() && popupShield)
                popupShield->Hide();
            return Complete();
        }
        awaitedScene_ = name;
        if (loader)
            loader->LoadSceneAsync(name);
        else {
            Log::Error(Str("SceneManager: cannot load '", name, "': no scene loader"));
            Complete();
        }
        return;
    }
    if (screen->GetNode()->ActiveSelf()) return Complete();
    screen->GetNode()->SetActive(true);
    ScreenReady(screen);
}

SceneBase* SceneManager::FindScreenComponent(Engine::SceneInstance& scene) {
    for (Engine::Node* root : scene.Roots()) {
        if (auto* s = root->GetComponent<SceneBase>()) return s;
        if (auto* s = root->GetComponentInChildren<SceneBase>(true)) return s;
    }
    return nullptr;
}

void SceneManager::OnEngineSceneLoaded(Engine::SceneInstance& scene) {
    SceneBase* screen = FindScreenComponent(scene);
    const bool awaited = action && scene.Name() == awaitedScene_;
    if (!screen) {
        if (awaited) {
            // Nothing would ever complete the action: report it and let the queue go on.
            Log::Error(Str("SceneManager: scene '", scene.Name(), "' holds no screen component; ",
                           ActionName(action->type), " skipped"));
            awaitedScene_.clear();
            GetNode()->GetWorld()->UnloadScene(&scene);
            Complete();
        }
        return;
    }
    if (awaited) awaitedScene_.clear();
    screen->GetNode()->SetName(scene.Name());
    scenes[scene.Name()] = screen;
    ScreenReady(screen);
    if (screen->GetNode()->Scene() == &scene) {
        // Not taken by any action: keep it pooled rather than lose it with the container.
        screen->GetNode()->SetParent(poolNode.Get(), false);
        screen->GetNode()->SetActive(false);
    }
    GetNode()->GetWorld()->UnloadScene(&scene);
}

void SceneManager::OnEngineSceneFailed(const std::string& name, const std::string& error) {
    if (!action || name != awaitedScene_) return;
    Log::Error(Str("SceneManager: screen '", name, "' could not be loaded (", error, "); ",
                   ActionName(action->type), " skipped"));
    awaitedScene_.clear();
    if (action->type == ActionType::OpenPopup && visiblePopups.empty() && popupShield) popupShield->Hide();
    Complete();
}

void SceneManager::ScreenReady(SceneBase* screen) {
    if (!action) return;
    Engine::Node* node = screen->GetNode();
    switch (action->type) {
    case ActionType::OpenScene: {
        auto& a = static_cast<SceneOpenAction&>(*action);
        if (a.openType == SceneOpenType::Single) {
            auto list = visibleScenes;
            for (auto& s : list)
                if (s && s.Get() != screen) Retire(s.Get());
            visibleScenes.clear();
        }
        node->SetParent(sceneNode.Get(), false);
        screen->id = a.sceneId;
        if (auto* sc = dynamic_cast<Scene*>(screen)) visibleScenes.emplace_back(sc);
        screen->Init(a.data);
        screen->AnimateIn();
        return;
    }
    case ActionType::PreloadScene:
        node->SetParent(poolNode.Get(), false);
        node->SetActive(false);
        screen->id = static_cast<SceneAction&>(*action).sceneId;
        return Complete();
    case ActionType::ReloadScene: {
        auto& a = static_cast<SceneReloadAction&>(*action);
        node->SetParent(sceneNode.Get(), false);
        screen->id = a.sceneId;
        if (auto* sc = dynamic_cast<Scene*>(screen)) {
            size_t at = std::min(static_cast<size_t>(std::max(a.index, 0)), visibleScenes.size());
            visibleScenes.insert(visibleScenes.begin() + static_cast<std::ptrdiff_t>(at),
                                 Engine::Handle<Scene>(sc));
        }
        screen->Init(a.data);
        screen->AnimateIn();
        return;
    }
    case ActionType::OpenPopup: {
        auto& a = static_cast<PopupOpenAction&>(*action);
        node->SetParent(popupNode.Get(), false);
        screen->id = a.sceneId;
        if (auto* p = dynamic_cast<Popup*>(screen)) visiblePopups.emplace_back(p);
        screen->Init(a.data);
        screen->AnimateIn();
        return;
    }
    default:
        return;
    }
}

void SceneManager::OnSceneAnimatedIn(SceneBase*) {
    Complete();
}

void SceneManager::OnSceneAnimatedOut(SceneBase* screen) {
    if (!action || !screen) return;
    switch (action->type) {
    case ActionType::CloseScene:
        Retire(screen);
        return Complete();
    case ActionType::OpenPopup:
        screen->GetNode()->SetActive(false);
        LoadScreen(static_cast<PopupOpenAction&>(*action).sceneId);
        return;
    case ActionType::ClosePopup:
        Retire(screen);
        EraseFrom(visiblePopups, nullptr);
        if (!visiblePopups.empty()) {
            Popup* top = visiblePopups.back().Get();
            top->GetNode()->SetActive(true);
            top->AnimateIn();
            return;
        }
        return Complete();
    case ActionType::ClosePopups: {
        Retire(screen);
        auto list = visiblePopups;
        for (auto& p : list)
            if (p) Retire(p.Get());
        visiblePopups.clear();
        if (popupShield) popupShield->Hide();
        return Complete();
    }
    default:
        return;
    }
}

void SceneManager::Retire(SceneBase* screen) {
    if (!screen) return;
    Engine::Node* node = screen->GetNode();
    if (screen->AliveAfterClose()) {
        node->SetActive(false);
        node->SetParent(poolNode.Get(), false);
        return;
    }
    for (auto it = scenes.begin(); it != scenes.end(); ++it)
        if (it->second.Get() == screen) {
            scenes.erase(it);
            break;
        }
    GetNode()->GetWorld()->Destroy(node);
}

void SceneManager::Unregister(const std::string& name) {
    scenes.erase(name);
}

} // namespace Vorn
