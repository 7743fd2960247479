/*
 * Fills the run report by finding the gameplay controller and the session counters in the current
 * world, then writing one JSON key per value. The level and the tornado are reached only through
 * the controller, so without one their keys are null. The run totals come from the session
 * counters alone, and those that are plain counts fall back to 0.
 */
#include "game/gameplay/GameplayReport.h"

#include "engine/core/World.h"
#include "game/gameplay/FeedbackReport.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/voxel/Level.h"

#include <typeinfo>

namespace Vorn {

void AddGameplayReport(nlohmann::json& report) {
    Engine::World* world = Engine::World::Current();
    Gameplay* gameplay = world ? world->FindObjectOfType<Gameplay>() : nullptr;
    const Level* level = gameplay ? gameplay->Level() : nullptr;
    const Tornado* tornado = gameplay ? gameplay->TornadoComponent() : nullptr;
    const SessionStats* stats = world ? world->FindObjectOfType<SessionStats>() : nullptr;

    nlohmann::json state;
    if (gameplay != nullptr)
        if (GameState* s = gameplay->StateManager().CurrentState()) {
            std::string name = Engine::QualifiedTypeName(typeid(*s));
            // Position 0 lets rfind match only a leading "Vorn."; its five characters are then
            // cut, so "Vorn.X" is reported as "X".
            if (name.rfind("Vorn.", 0) == 0) name = name.substr(5);
            state = name;
        }
    report["state"] = state;
    // Arguments are evaluated before the call, so each caller must guard its own pointer; the 0 it
    // passes instead is never reported, because a false `has` gives null.
    auto value = [](bool has, auto v) { return has ? nlohmann::json(v) : nlohmann::json(); };
    report["fragmentCount"] = value(level != nullptr, level ? level->FragmentCount() : 0);
    report["suckedFragmentCount"] = value(level != nullptr, level ? level->SuckedFragmentCount() : 0);
    report["destroyedFragmentCount"] = value(level != nullptr, level ? level->DestroyedFragmentCount() : 0);
    report["currentCapacity"] = value(tornado != nullptr, tornado ? tornado->currentCapacity : 0);
    report["levelsWon"] = stats ? stats->levelsWon : 0;
    report["levelsLost"] = stats ? stats->levelsLost : 0;
    report["levelInitMs"] = stats ? nlohmann::json(stats->levelInitMs) : nlohmann::json();
    report["coinsEarned"] = stats ? stats->coinsEarned : 0;
    report["billsCollected"] = stats ? stats->billsCollected : 0;
    report["objectsSold"] = stats ? stats->objectsSold : 0;
    report["upgradesBought"] = stats ? stats->upgradesBought : 0;
    report["feedback"] = FeedbackState();
}

} // namespace Vorn
