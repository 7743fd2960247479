// The global HUD: opened once per run and kept over every screen. It shows the coin counter and
// slides the coin panel in and out on request; the request is a process-wide flag that any code
// may set, and the HUD applies it on its next frame (or when a running slide ends).
#pragma once

#include "engine/tween/Tween.h"
#include "game/core/EventManager.h"
#include "game/scenes/SceneBase.h"

namespace Engine {
class RectTransform;
class Text;
} // namespace Engine

namespace Vorn {

class UIGlobal : public Scene {
public:
    static void DeclareType(Engine::TypeBuilder<UIGlobal>& t);

    /// Make sure the HUD is open, then ask for the coin panel to be shown.
    static void Show();
    static void ShowCoinInfo();
    /// Make sure the HUD is open, then ask for the coin panel to be hidden.
    static void Hide();
    static void HideCoinInfo();
    /// Opens the screen GlobalUI additively, once per run.
    static void CheckInit();

    /// The HUD has been opened or is being opened.
    static bool Initialized() { return initialized; }
    /// The desired visibility of the coin panel.
    static bool ShowCoinInfoRequested() { return showCoinInfo; }
    /// The current HUD, or none.
    static UIGlobal* Current() { return instance.Get(); }

    /// Waits 0.3 s, then reports to the scene manager; the HUD itself does not move.
    void AnimateIn() override;
    void AnimateOut() override;

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Text> coinText;
    Engine::Handle<Engine::Text> coinTextShadow;
    Engine::Handle<Engine::RectTransform> coinTransform;
    /// The panel is shown or being shown.
    bool coinInfoVisible = false;
    /// A slide is running.
    bool animatingCoinInfo = false;

    /// Anchored positions of the coin panel, UI units.
    static constexpr Engine::Vec2 SHOWN_POSITION{0, 0};
    static constexpr Engine::Vec2 HIDDEN_POSITION{0, 150};
    static constexpr float SLIDE_DURATION = 0.3f;
    static constexpr float TRANSITION_WAIT = 0.3f;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void SlideIn();
    void SlideOut();
    void Slide(Engine::Vec2 to);
    void RefreshCoins(const EventData& data = {});
    void Report(bool in);
    static void RegisterRunReset();

    Engine::TweenPtr slide_;
    Engine::TweenPtr wait_;

    static inline bool initialized = false;
    static inline bool showCoinInfo = true;
    static inline Engine::Handle<UIGlobal> instance;
};

} // namespace Vorn
