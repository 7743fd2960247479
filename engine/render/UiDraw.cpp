// The registry of UI layers the renderer draws after the 3D scene.
#include "engine/render/UiDraw.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<UiLayer*>& Layers() {
    static std::vector<UiLayer*> layers;
    return layers;
}
} // namespace

void UiLayers::Add(UiLayer* layer) {
    auto& l = Layers();
    if (std::find(l.begin(), l.end(), layer) == l.end()) l.push_back(layer);
}

void UiLayers::Remove(UiLayer* layer) {
    std::erase(Layers(), layer);
}

std::vector<UiLayer*> UiLayers::Sorted() {
    auto l = Layers();
    std::stable_sort(l.begin(), l.end(),
                     [](UiLayer* a, UiLayer* b) { return a->SortOrder() < b->SortOrder(); });
    return l;
}

} // namespace Engine
