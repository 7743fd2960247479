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
    r.Register<Utils>("Utils", "Vorn.Utils");
    // Developer tools.
    r.Register<UISlider>("UISlider", "Vorn.UISlider");
    r.Register<UITuning>("UITuning", "Vorn.UITuning");
    r.Register<FPS>("FPS", "Vorn.FPS");
    r.Register<AutoScreenshot>("AutoScreenshot", "Vorn.AutoScreenshot");
    r.Register<DeveloperSwitch>("DeveloperSwitch", "Vorn.DeveloperSwitch");
    r.Register<DeveloperTap>("DeveloperTap", "Vorn.DeveloperTap");
    r.Register<DeveloperTunings>("DeveloperTunings", "Vorn.DeveloperTunings");
    r.Register<PreviewFraming>("PreviewFraming", "Vorn.PreviewFraming");
}

} // namespace Vorn
