// The developer's tuning panel: one slider row per registered option, a toggle that shows and
// hides the panel, and buttons that save every value to the preference store ("tunning_" + the
// option's id) and load them back. The game registers no option of its own; the developer
// overlay adds the few that tuners ask for.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/device/UISlider.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class Layout;
class Toggle;
} // namespace Engine

namespace Vorn {

class UITuning : public Engine::Component {
public:
    /// Prefix of the preference-store keys.
    static constexpr const char* KEY_PREFIX = "tunning_";

    static void DeclareType(Engine::TypeBuilder<UITuning>& t);

    /// Adds a row for option `id` showing `value` between `min` and `max`; `onValueChanged` hears
    /// every new value. An id already added is refused with an error.
    void AddNewTunningOption(const std::string& id, float value, float min, float max,
                             UISlider::Callback onValueChanged);
    /// Stores every row's value, in the order the options were added.
    void Save();
    /// Sets every row that has a stored value to it (its callback runs); the others are named in
    /// the log and left as they are.
    void Load();
    /// The toggle's handler: shows or hides the panel.
    void OnValueChanged(bool isOn);

    /// The row of an option, or none.
    UISlider* Row(const std::string& id) const;

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Toggle> toggleHide;
    Engine::Handle<Engine::Button> btnSave;
    Engine::Handle<Engine::Button> btnLoad;
    Engine::Handle<Engine::Node> TunningPanel;
    /// The slider row that is copied for each option (a template with a UISlider on its root).
    std::shared_ptr<Engine::Layout> sliderTemplate;
    Engine::Handle<Engine::Node> content;
    std::map<std::string, Engine::Handle<UISlider>> dictUISlider;
    std::vector<std::string> listKey;

protected:
    void OnCreate() override;

private:
    /// Stacks the new row under the ones before it.
    void PlaceRow(Engine::Node& row, size_t index) const;
};

} // namespace Vorn
