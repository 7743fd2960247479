// The gameplay screen's own component: the buttons to restart, skip (with a rewarded video), go to
// the next or previous screen. The screen is rebuilt for every level, so it is never kept alive
// after close.
#pragma once

#include "engine/core/Object.h"
#include "game/scenes/SceneBase.h"

namespace Vorn {

class Gameplay;

class GameplayScene : public Scene {
public:
    GameplayScene() { aliveAfterClose = false; }
    static void DeclareType(Engine::TypeBuilder<GameplayScene>& t);

    void Init(const std::any& data) override;
    /// The back key does nothing while the gameplay screen is on top.
    void OnBackButtonPressed() override;
    /// Moves the profile's level by `i` (0 replays, 1 next, -1 previous; never below level 1),
    /// allows interstitials again and reloads the screen.
    void Restart(int i);
    /// Asks for a rewarded video; only a video watched to the end skips the level: it goes on to
    /// the next one as Restart(1) does (not counted as a play).
    void Skip();
    /// Reload the screen; neither changes the profile's level.
    void Next();
    void Prev();
    void TakeScreenShot();

    Engine::Handle<Gameplay> gameplay;
};

} // namespace Vorn
