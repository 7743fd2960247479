// Bases of every screen and popup. The scene manager calls Init(data) and AnimateIn() on a screen
// it shows, AnimateOut() on one it closes and OnBackButtonPressed() on the topmost one; a screen
// reports the end of each animation back to the manager exactly once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/scenes/SceneTypes.h"

#include <any>
#include <type_traits>

namespace Vorn {

class PopupAnimation;

class SceneBase : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<SceneBase>& t);

    /// Pooled (true) or destroyed (false) when the screen closes.
    bool AliveAfterClose() const { return aliveAfterClose; }
    SceneID id = SceneID::END;

    virtual void Init(const std::any& data) {}
    virtual void OnBackButtonPressed() {}
    /// Default: the in animation ends at once.
    virtual void AnimateIn();
    /// Default: the out animation ends at once.
    virtual void AnimateOut();

    /// Set per screen in its layout; read through AliveAfterClose.
    bool aliveAfterClose = true;

protected:
    /// Tells the scene manager that the in (true) or out animation has ended.
    void ReportAnimated(bool in) { in ? SceneBase::AnimateIn() : SceneBase::AnimateOut(); }
};

/// A full screen.
class Scene : public SceneBase {
public:
    Scene() { aliveAfterClose = true; }
    static void DeclareType(Engine::TypeBuilder<Scene>& t);
};

/// A popup, optionally animated by a PopupAnimation set in its layout.
class Popup : public SceneBase {
public:
    static void DeclareType(Engine::TypeBuilder<Popup>& t);
    Engine::Handle<PopupAnimation> animation;
    void AnimateIn() override;
    void AnimateOut() override;
};

class PopupTemplate : public Popup {
public:
    static void DeclareType(Engine::TypeBuilder<PopupTemplate>& t);
    /// Asks the manager to close the topmost popup.
    virtual void Close();
};

/// Declares the fields every screen type shares; a screen's DeclareType starts with it.
template <typename T> void DeclareSceneFields(Engine::TypeBuilder<T>& t) {
    t.Field("aliveAfterClose", &SceneBase::aliveAfterClose);
}
/// Same for popups (include game/scenes/PopupAnimation.h where it is used).
template <typename T> void DeclarePopupFields(Engine::TypeBuilder<T>& t) {
    DeclareSceneFields(t);
    t.Field("animation", &Popup::animation);
}

inline void SceneBase::DeclareType(Engine::TypeBuilder<SceneBase>& t) {
    DeclareSceneFields(t);
}
inline void Scene::DeclareType(Engine::TypeBuilder<Scene>& t) {
    DeclareSceneFields(t);
}

} // namespace Vorn
