// The requested screen multisampling, shared by the game and the backend.
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <atomic>

namespace Engine {

namespace {
std::atomic<int> g_samples{0};
}

void SetScreenSamples(int samples) {
    g_samples = std::clamp(samples, 0, 16);
}

int RequestedScreenSamples() {
    return g_samples;
}

} // namespace Engine
