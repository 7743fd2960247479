// The game states with real work: the init state sets a freshly loaded gameplay screen up and
// opens the HUD and the home screen; the win and lose states record the result, may show an
// interstitial and rebuild the gameplay screen behind the loading cover for the next (or the
// same) level.
#pragma once

#include "game/core/GameState.h"

namespace Vorn {

class InitState : public GameState {
public:
    void Enter() override;
    void Exit() override {}
    void Execute() override {}
};

class WinState : public GameState {
public:
    void Enter() override;
};

class LoseState : public GameState {
public:
    /// Real-time seconds between the loss and the cover that reloads the screen.
    static constexpr float RELOAD_DELAY = 1.5f;
    void Enter() override;
};

/// Shows the opaque loading cover and, once it is up, reloads the gameplay screen.
void ReloadGameplayBehindCover();

} // namespace Vorn
