// Routes touches to UI widgets. Each frame, right after input, every touch is tested against the
// canvases from the top down (sort order, then hierarchy order; inside a canvas the last node
// drawn is on top). The topmost hit area under the finger decides:
//  - press and click go to the first PressHandler on the hit node or above it; a click is sent
//    only when the finger is released over the same widget it went down on, and not after a drag;
//  - drags go to the first DragHandler on the hit node or above it (scroll views, sliders, the
//    joystick). A drag starts once the finger has moved dragThreshold canvas units, or at once
//    for handlers that ask for it; when a drag starts for another widget than the pressed one,
//    the press is cancelled (a swipe over a button in a scroll view scrolls and does not click).
//  - a canceled touch releases without a click.
// Game code asks IsPointerOverUI(fingerId) to ignore touches that landed on the UI.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

#include <unordered_map>

namespace Engine {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;      ///< screen pixels, origin bottom-left
    Vec2 delta;         ///< movement since the last event, pixels
    Vec2 pressPosition; ///< where the finger went down
};

/// Widgets that take presses and clicks.
class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

/// Widgets that follow a moving finger.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    /// False: the drag starts as soon as the finger goes down (sliders, the joystick).
    virtual bool UseDragThreshold() const { return true; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class EventSystem : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Interface, 0};
    /// Distance in canvas units a finger must move before a drag starts.
    float dragThreshold = 20;

    /// The running loop's event system, or null.
    static EventSystem* Current();
    /// Whether the finger's touch (of this frame) is over a UI element. False without an event system.
    static bool IsPointerOverUI(int fingerId);
    /// Whether any current touch is over a UI element.
    static bool IsAnyPointerOverUI();
    /// The topmost hit area under a screen point across all canvases.
    static Canvas::Hit RaycastScreen(Vec2 screen);

    void BeginFrame() override;
    /// Processes one frame of touches (BeginFrame does this with the input system's touches).
    void Process(const std::vector<Touch>& touches);
    bool PointerOverUI(int fingerId) const;

private:
    struct Pointer {
        Handle<Component> press;
        Handle<Component> drag;
        Vec2 pressPosition;
        Vec2 lastPosition;
        float scale = 1; ///< pixels per canvas unit of the canvas the finger went down on
        bool dragging = false;
        bool eligibleForClick = false;
    };
    void Began(const Touch& t);
    void Moved(const Touch& t, Pointer& p);
    void Released(const Touch& t, Pointer& p, bool canceled);

    std::unordered_map<int, Pointer> pointers_;
    std::unordered_map<int, bool> overUi_;
};

} // namespace Engine
