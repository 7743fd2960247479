// Layout names of the game's screens.
#pragma once

namespace Vorn {

/// The gameplay screen and its game-flow states.
void RegisterFlowComponents();
/// The home screen and the global HUD.
void RegisterScreenComponents();
/// The shop screen and its slots.
void RegisterShopComponents();
/// The settings, rating and exit popups and their widgets.
void RegisterPopupComponents();

} // namespace Vorn
