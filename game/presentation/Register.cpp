// Presentation component types.
#include "game/presentation/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/GradientBackground.h"
#include "game/presentation/LevelTheme.h"
#include "game/presentation/RenderDemo.h"
#include "game/presentation/ShadowCaster.h"
#include "game/presentation/SoundManager.h"

namespace Vorn {

void RegisterPresentationComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<ShadowCaster>();
    r.Register<SimpleShadowCaster>();
    r.Register<CameraFollow>();
    r.Register<CameraShake>();
    r.Register<GradientBackground>();
    r.Register<LevelTheme>();
    r.Register<ThemePaint>();
    r.Register<SoundManager>();
    r.Register<DemoVoxelModel>();
    r.Register<DemoPieceField>();
}

} // namespace Vorn
