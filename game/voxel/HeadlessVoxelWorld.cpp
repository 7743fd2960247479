#include "game/voxel/HeadlessVoxelWorld.h"

#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Register.h"
#include "engine/scene/Systems.h"
#include "game/Register.h"
#include "game/core/Singleton.h"

namespace Vorn {

HeadlessVoxelWorld::HeadlessVoxelWorld(const std::filesystem::path& assetsRoot,
                                       Engine::LogLevel consoleLevel) {
    Engine::Log::SetConsoleLevel(consoleLevel);
    ResetSingletonsForNewRun(); // each world is a fresh game run
    auto systems = Engine::InstallCoreSystems(loop, assetsRoot);
    Engine::RegisterRenderComponents();
    Engine::RegisterRenderAssetLoaders(*systems.assets);
    Engine::InstallPhysics(loop, systems.assets);
    Engine::InstallNavigation(loop);
    RegisterGameComponents();
    Engine::Node* controller = loop.GetWorld().CreateNode("Gameplay");
    gameplay = controller->AddComponent<Gameplay>();
    tornado = controller->AddComponent<CountingTornado>();
    gameplay->SetTornado(tornado);
}

HeadlessVoxelWorld::~HeadlessVoxelWorld() {
    loop.Shutdown();
}

} // namespace Vorn
