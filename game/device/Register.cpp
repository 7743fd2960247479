#include "game/device/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/device/AutoScreenshot.h"
#include "game/device/DeveloperSwitch.h"
#include "game/device/DeveloperTunings.h"
#include "game/device/FPS.h"
#include "game/device/PreviewFraming.h"
#include "game/device/UISlider.h"
#include "game/device/UITuning.h"
#include "game/device/Utils.h"

namespace Vorn {

void RegisterDeviceComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Utils>();
    // Developer tools.
    r.Register<UISlider>();
    r.Register<UITuning>();
    r.Register<FPS>();
    r.Register<AutoScreenshot>();
    r.Register<DeveloperSwitch>();
    r.Register<DeveloperTap>();
    r.Register<DeveloperTunings>();
    r.Register<PreviewFraming>();
}

} // namespace Vorn
