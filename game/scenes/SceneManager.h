// Owns every screen and popup. Every request goes through one first-in first-out queue of
// actions, worked one at a time: an action stays current until its asynchronous steps (loading,
// animating in, animating out) have finished. Screens are engine scenes of their own whose root
// holds one screen component; the manager loads such a scene additively, moves the screen under
// its own node, unloads the emptied container, and then shows, pools or destroys the screen.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/Singleton.h"
#include "game/scenes/SceneBase.h"
#include "game/scenes/SceneShield.h"
#include "game/scenes/SceneTypes.h"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneInstance;
}

namespace Vorn {

class SceneManager : public Singleton<SceneManager> {
public:
    /// Lives in the boot screen with its references; never made empty.
    static constexpr ServiceOrigin ORIGIN = ServiceOrigin::PlacedInScreen;
    enum class ActionType : int32_t {
        OpenScene = 0,
        CloseScene = 1,
        CloseScenes = 2,
        PreloadScene = 3,
        ReloadScene = 4,
        ReloadScenes = 5,
        OpenPopup = 6,
        ClosePopup = 7,
        ClosePopups = 8,
    };

    struct Action {
        explicit Action(ActionType t) : type(t) {}
        virtual ~Action() = default;
        ActionType type;
    };
    struct SceneAction : Action {
        SceneAction(ActionType t, SceneID id) : Action(t), sceneId(id) {}
        SceneID sceneId;
    };
    struct SceneOpenAction : SceneAction {
        SceneOpenAction(SceneID id, SceneOpenType o, std::any d)
            : SceneAction(ActionType::OpenScene, id), openType(o), data(std::move(d)) {}
        SceneOpenType openType;
        std::any data;
    };
    struct SceneReloadAction : SceneAction {
        SceneReloadAction(SceneID id, std::any d)
            : SceneAction(ActionType::ReloadScene, id), data(std::move(d)) {}
        std::any data;
        int index = 0;
    };
    struct PopupOpenAction : Action {
        PopupOpenAction(SceneID id, std::any d)
            : Action(ActionType::OpenPopup), sceneId(id), data(std::move(d)) {}
        SceneID sceneId;
        std::any data;
    };

    static void DeclareType(Engine::TypeBuilder<SceneManager>& t) {
        t.Field("loadingScreen", &SceneManager::loadingScreen)
            .Field("popupShield", &SceneManager::popupShield)
            .Field("loadingShield", &SceneManager::loadingShield);
    }

    /// Set to true when the manager is created.
    static bool Initialized() { return initialized_; }

    // Requests: each appends one action and returns at once.
    void OpenScene(SceneID sceneId, std::any data = {}, SceneOpenType openType = SceneOpenType::Single);
    void PreloadScene(SceneID sceneId);
    void CloseScene();
    void CloseScene(SceneID sceneId);
    void CloseScenes();
    void OpenPopup(SceneID sceneId, std::any data = {});
    void ClosePopup();
    void ClosePopups();
    void ReloadScenes();
    void ReloadScene(SceneID sceneId, std::any data = {});

    // Immediate operations.
    void ShowLoading(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete = {});
    void HideLoading();
    void HideSplash();
    void OnSceneAnimatedIn(SceneBase* scene);
    void OnSceneAnimatedOut(SceneBase* screen);

    // Read access, for screens, tests and the run report.
    const std::vector<Engine::Handle<Scene>>& VisibleScenes() const { return visibleScenes; }
    const std::vector<Engine::Handle<Popup>>& VisiblePopups() const { return visiblePopups; }
    /// Registered screen by scene name, or null.
    SceneBase* Find(const std::string& sceneName) const;
    bool Busy() const { return action != nullptr; }
    size_t QueuedActions() const { return actions.size(); }
    Engine::Node* SceneNode() const { return sceneNode.Get(); }
    Engine::Node* PopupNode() const { return popupNode.Get(); }
    Engine::Node* PoolNode() const { return poolNode.Get(); }

    /// The splash picture; its parent node is the splash panel.
    Engine::Handle<Engine::Image> loadingScreen;
    Engine::Handle<SceneShield> popupShield;
    Engine::Handle<LoadingShield> loadingShield;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnServiceDestroy() override;

private:
    void Enqueue(std::unique_ptr<Action> a) { actions.push_back(std::move(a)); }
    void Complete() { action.reset(); }
    void RunAction();
    void LoadScreen(SceneID id);
    void OnEngineSceneLoaded(Engine::SceneInstance& scene);
    void OnEngineSceneFailed(const std::string& name, const std::string& error);
    void ScreenReady(SceneBase* screen);
    void Retire(SceneBase* screen);
    void Unregister(const std::string& name);
    static SceneBase* FindScreenComponent(Engine::SceneInstance& scene);
    template <typename T> static void EraseFrom(std::vector<Engine::Handle<T>>& list, const SceneBase* s);

    Engine::Handle<Engine::Node> sceneNode;
    Engine::Handle<Engine::Node> popupNode;
    std::unique_ptr<Action> action;
    Engine::Handle<Engine::Node> poolNode;
    std::vector<Engine::Handle<Scene>> visibleScenes;
    std::vector<Engine::Handle<Popup>> visiblePopups;
    std::deque<std::unique_ptr<Action>> actions;
    std::map<std::string, Engine::Handle<SceneBase>> scenes;

    std::string awaitedScene_; ///< scene name the current action waits to load
    int loadedHandlerId_ = 0;
    int failedHandlerId_ = 0;
    Engine::TweenPtr splashTween_;
    static inline bool initialized_ = false;
};

} // namespace Vorn
