// The SDL event pump: turns SDL's events into the InputSystem's raw events, once per frame before
// the InputSystem publishes them. Touch fingers become fingers (ids 0, 1, ... in the order they
// go down, reused once lifted); with no touch device the left mouse button is finger 0. Escape
// and the Android back key are Key::Escape. A resized window sets the Screen size; closing the
// window (or the system asking the app to end) asks the main loop to quit.
#pragma once

#include "engine/core/MainLoop.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace Engine {

class SdlInputBackend : public FrameSystem {
public:
    static constexpr SystemSlot SLOT{SystemPhase::Input, 0};
    /// Starts SDL's event subsystem. Add it before the loop's InputSystem so that each frame's
    /// input is published the frame it arrives; events find the InputSystem when they come.
    explicit SdlInputBackend(MainLoop& loop);
    ~SdlInputBackend() override;

    void BeginFrame() override;
    /// Handles one event (BeginFrame drains SDL's queue through it).
    void Handle(const SDL_Event& event);

private:
    void HandleInput(const SDL_Event& event, InputSystem& input);
    int FingerFor(int64_t sdlFinger, bool allocate);
    void ReleaseFinger(int64_t sdlFinger);
    Vec2 MousePosition(uint32_t windowId, int x, int y) const;

    MainLoop& loop_;
    InputSystem* input_ = nullptr;
    std::map<int64_t, int> fingers_;
    bool mouseDown_ = false;
    bool ok_ = false;
};

} // namespace Engine
