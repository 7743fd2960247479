// Touch and key input for the current frame. A platform backend (SDL: fingers, and the mouse as
// one finger) or a test feeds raw events into the InputSystem; game code reads the frame's state
// through the static Input accessors. Screen positions are in pixels with the origin at the
// bottom-left corner, y up.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/core/Math.h"

#include <set>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// Key codes the game uses (the back key is Escape, which is also Android's back button).
enum class Key { Escape, Space, Enter, Left, Right, Up, Down, W, A, S, D, F1, F2, F3, F12, Other };

/// Collects raw events between frames and publishes them as the frame's state in BeginFrame.
/// Add it to the main loop before every other system so the frame starts with fresh input.
class InputSystem : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Input, 10};
    static InputSystem* Current();

    // Raw events (from the platform backend or injected by tests and tools).
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position);
    void FingerUp(int fingerId, Vec2 position);
    void FingerCancel(int fingerId);
    void KeyDown(Key key);
    void KeyUp(Key key);
    /// Drops every finger (focus lost): each becomes Canceled next frame.
    void CancelAll();

    void BeginFrame() override;

    const std::vector<Touch>& Touches() const { return touches_; }
    bool GetKey(Key key) const { return held_.count(key) > 0; }
    bool GetKeyDown(Key key) const { return down_.count(key) > 0; }
    bool GetKeyUp(Key key) const { return up_.count(key) > 0; }

private:
    struct Finger {
        int id;
        Vec2 position;
        Vec2 lastPublished;
        bool began = true;     // not yet published as Began
        bool ended = false;    // lifted, publish Ended once
        bool canceled = false; // publish Canceled once
    };
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::set<Key> held_, down_, up_, pendingDown_, pendingUp_;
};

/// Read access to the running loop's input.
class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    /// The back key went down this frame.
    static bool BackPressed() { return GetKeyDown(Key::Escape); }
};

} // namespace Engine
