// A drop-down panel: `slider` slides down by its own height to open and back to 0 to close, over
// `transitionTime`; the controls of `items` can be pressed only while it is open (they change
// when the slide ends). Becoming active, the panel closes itself without changing `value`.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace Engine {
class RectTransform;
}

namespace Vorn {

class SettingsUI : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<SettingsUI>& t);

    /// Opens the panel if closed, closes it if open.
    void Toggle();

    // Layout fields, in declaration order.
    /// Each carries a selectable control (on its node or below it).
    std::vector<Engine::Handle<Engine::RectTransform>> items;
    Engine::Handle<Engine::RectTransform> slider;
    float transitionTime = 0.4f;
    /// The panel is open.
    bool value = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Open();
    void Close();
    /// Slides to `y`, then makes the items interactable or not.
    void Slide(float y, bool interactable);
    void SetItemsInteractable(bool interactable);
    void StopTweens();

    Engine::TweenPtr move_;
    Engine::TweenPtr settle_;
};

} // namespace Vorn
