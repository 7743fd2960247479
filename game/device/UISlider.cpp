// The tuning panel's slider row.
#include "game/device/UISlider.h"

#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace Vorn {

std::string FormatDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

void UISlider::DeclareType(Engine::TypeBuilder<UISlider>& t) {
    t.Field("txtName", &UISlider::txtName)
        .Field("slider", &UISlider::slider)
        .Field("txtNumb", &UISlider::txtNumb)
        .Field("minValue", &UISlider::minValue)
        .Field("maxValue", &UISlider::maxValue);
}

void UISlider::OnCreate() {
    Connect();
}

// Also called by Init: a row added under a hidden panel is created only when the panel shows,
// and its slider must already report to it.
void UISlider::Connect() {
    Engine::Slider* s = slider.Get();
    if (s == nullptr) {
        Engine::Log::Error(Engine::Str("UISlider on '", GetNode()->Name(), "': no slider is set"));
        return;
    }
    s->onValueChanged.RemoveAllListeners();
    Engine::Handle<UISlider> self(this);
    s->onValueChanged.AddListener([self](float val) {
        if (UISlider* row = self.Get()) row->OnSliderValue(val);
    });
}

void UISlider::OnSliderValue(float val) {
    _curvalue = val;
    if (Engine::Text* t = txtNumb.Get()) t->SetText(FormatDecimal(val));
    if (onValueChanged) onValueChanged(val);
}

void UISlider::Init(const std::string& name, float value, float min, float max, Callback callback) {
    Connect();
    if (Engine::Text* t = txtName.Get()) t->SetText(name);
    minValue = min;
    maxValue = max;
    Engine::Slider* s = slider.Get();
    if (s == nullptr) {
        onValueChanged = std::move(callback);
        return;
    }
    // Moving the ends clamps the old value into them; the option's callback is kept only after
    // that, so that it hears the value asked for and not a passing clamp.
    onValueChanged = nullptr;
    s->SetMinValue(min);
    s->SetMaxValue(max);
    onValueChanged = std::move(callback);
    s->SetValue(value);
    // A slider already at the value reports nothing: the text still has to show it.
    _curvalue = s->Value();
    if (Engine::Text* t = txtNumb.Get()) t->SetText(FormatDecimal(_curvalue));
}

void UISlider::SetValue(float val) {
    if (Engine::Slider* s = slider.Get()) s->SetValue(val);
}

} // namespace Vorn
