// Presentation component types.
#include "game/presentation/Register.h"

#include "engine/core/TypeRegistry.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/GradientBackground.h"
#include "game/presentation/LevelTheme.h"
#include "game/presentation/RenderDemo.h"
#include "game/presentation/ShadowCaster.h"
#include "game/presentation/SoundManager.h"

namespace Vorn {

void RegisterPresentationComponents() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<ShadowCaster>("ShadowCaster", "Vorn.ShadowCaster");
    r.Register<SimpleShadowCaster>("SimpleShadowCaster", "Vorn.SimpleShadowCaster");
    r.Register<CameraFollow>("CameraFollow", "Vorn.CameraFollow");
    r.Register<GradientBackground>("GradientBackground", "Vorn.GradientBackground");
    r.Register<LevelTheme>("LevelTheme", "Vorn.LevelTheme");
    r.Register<ThemePaint>("ThemePaint", "Vorn.ThemePaint");
    r.Register<SoundManager>("SoundManager", "Vorn.SoundManager");
    r.Register<DemoVoxelModel>("DemoVoxelModel", "Vorn.DemoVoxelModel");
    r.Register<DemoPieceField>("DemoPieceField", "Vorn.DemoPieceField");
}

} // namespace Vorn
