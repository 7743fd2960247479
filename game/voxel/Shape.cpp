// Shapes, factories and the links of both to the current level and tornado.
#include "game/voxel/Shape.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/gameplay/Gameplay.h"
#include "game/voxel/Level.h"

namespace Vorn {

void BreakToTornado(Fragment* fragment) {
    Gameplay* gameplay = Gameplay::Instance();
    FragmentSink* tornado = gameplay ? gameplay->Tornado() : nullptr;
    if (tornado == nullptr) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Engine::Log::Warning(
                "Voxel world: a piece broke off but there is no tornado to take it; it stays put");
        }
        return;
    }
    tornado->BreakFragment(fragment);
}

void AddToFragmentCount(int count) {
    Gameplay* gameplay = Gameplay::Instance();
    if (Level* level = gameplay ? gameplay->Level() : nullptr)
        level->SetFragmentCount(level->FragmentCount() + count);
}

void CollectFragments(Engine::Node& node, const AddFragment& add) {
    // Gathered first: factories add nodes below themselves while they work.
    for (FragmentFactory* factory : node.GetComponentsInChildren<FragmentFactory>())
        factory->CreateFragments(add);
}

} // namespace Vorn
