// One row of the tuning panel: the option's name, a slider between its two ends and the value as
// text ("0.##": at most two decimals, no trailing zeros). Every new value of the slider goes to
// the row's callback.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <string>

namespace Engine {
class Slider;
class Text;
} // namespace Engine

namespace Vorn {

/// `value` with at most `decimals` decimals, rounded, without trailing zeros or a trailing point
/// ("0.##" for two): 1.5 gives "1.5", 2.0 gives "2", 0.126 gives "0.13".
std::string FormatDecimal(double value, int decimals = 2);

class UISlider : public Engine::Component {
public:
    using Callback = std::function<void(float)>;

    static void DeclareType(Engine::TypeBuilder<UISlider>& t);

    float value() const { return _curvalue; }
    /// Shows `name`, keeps the ends and the callback, and sets the slider to `value` (the callback
    /// hears of it when the slider's value changes).
    void Init(const std::string& name, float value, float min, float max, Callback callback);
    /// Sets the slider's value; the row follows as for a drag.
    void SetValue(float val);

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Text> txtName;
    Engine::Handle<Engine::Slider> slider;
    Engine::Handle<Engine::Text> txtNumb;
    float minValue = 0;
    float maxValue = 1;
    Callback onValueChanged;
    float _curvalue = 0;

protected:
    void OnCreate() override;

private:
    /// Replaces the slider's listeners with the row's own value handler.
    void Connect();
    void OnSliderValue(float val);
};

} // namespace Vorn
