// The two-node switch.
#include "game/ui/CustomToggle.h"

namespace Vorn {

void CustomToggle::DeclareType(Engine::TypeBuilder<CustomToggle>& t) {
    t.Field("on", &CustomToggle::on).Field("off", &CustomToggle::off).Method("Set", &CustomToggle::Set);
}

void CustomToggle::Set(bool enabled) {
    isOn_ = enabled;
    if (on) on->SetActive(enabled);
    if (off) off->SetActive(!enabled);
}

} // namespace Vorn
