// The frame step of the outside services' stand-ins (the simulated ad network, toasts): one
// system in the frame schedule, after the frame's input and UI events, so that the answer to a
// tap arrives on the next frame, as from a real SDK.
#pragma once

#include "engine/core/MainLoop.h"

namespace Platform {

class ServiceTicks : public Engine::FrameSystem {
public:
    static constexpr Engine::SystemSlot SLOT{Engine::SystemPhase::Services, 0};
    void BeginFrame() override;
};

} // namespace Platform
