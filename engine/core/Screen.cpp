#include "engine/core/Screen.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<int> g_width{1080};
std::atomic<int> g_height{1920};
std::atomic<float> g_dpi{160.0f};
} // namespace

int Screen::Width() {
    return g_width.load();
}
int Screen::Height() {
    return g_height.load();
}
float Screen::Dpi() {
    return g_dpi.load();
}
void Screen::SetSize(int width, int height, float dpi) {
    g_width = width;
    g_height = height;
    g_dpi = dpi;
}

} // namespace Engine
