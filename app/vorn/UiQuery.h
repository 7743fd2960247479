// What the script driver and its snapshots read of the UI: the active nodes of the visible
// screens and popups in drawing order, each with its path from its screen's root ("Home/Shop")
// and its rectangle in the reference space (1080 x 1920, (0, 0) top left). Read only: nothing
// here changes the scene.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiMath.h"

#include <string>
#include <vector>

namespace Engine {
class Node;
}

namespace VornApp {

/// Width and height of the reference space.
inline constexpr float REFERENCE_WIDTH = 1080;
inline constexpr float REFERENCE_HEIGHT = 1920;

struct UiEntry {
    Engine::Node* node = nullptr;
    std::string path;
    Engine::UiRect rect;  ///< reference space, top-left origin
    bool visible = false; ///< the groups above leave it some opacity
    bool groupInteractable = true;
};

/// Which canvases a listing covers.
enum class UiScope {
    Screens,   ///< the screens and popups the scene manager shows
    Everything ///< those, then every other active root canvas (ad pages, toasts)
};

/// Names of the screens and of the popups on show, in the scene manager's order.
struct ShownScreens {
    std::vector<std::string> scenes;
    std::vector<std::string> popups;
};
ShownScreens ShownScreenNames();

/// Active UI nodes in drawing order (bottom first).
std::vector<UiEntry> ListUi(UiScope scope);
/// The topmost entry at `path`, or null.
const UiEntry* FindUi(const std::vector<UiEntry>& list, const std::string& path);

/// A screen-pixel rectangle (bottom-left origin) in the reference space.
Engine::UiRect ScreenToReference(const Engine::UiRect& r);
/// A reference-space point in screen pixels (bottom-left origin), as input events carry them.
Engine::Vec2 ReferenceToScreen(Engine::Vec2 point);

} // namespace VornApp
