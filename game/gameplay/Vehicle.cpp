// The vehicle's parts: its spinner nodes, its trunk grid and the model that holds them.
#include "game/gameplay/Vehicle.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

#include <cmath>

namespace Vorn {

// The spinners are the node's children, taken at creation; layouts set nothing.
void EffectParent::DeclareType(Engine::TypeBuilder<EffectParent>&) {}

void EffectParent::OnCreate() {
    Engine::Node* node = GetNode();
    for (int i = 0; i < node->ChildCount(); ++i)
        listSpiner.emplace_back(node->Child(i));
}

void TrunkController::DeclareType(Engine::TypeBuilder<TrunkController>& t) {
    t.Field("row", &TrunkController::row)
        .Field("collumb", &TrunkController::collumb)
        .Field("scaleFragment", &TrunkController::scaleFragment)
        .Field("localScaleX", &TrunkController::localScaleX)
        .Field("localScaleZ", &TrunkController::localScaleZ)
        .Field("heapLayers", &TrunkController::heapLayers);
}

void TrunkController::OnCreate() {
    const float rows = localScaleZ / scaleFragment;
    const float cols = localScaleX / scaleFragment;
    if (!(scaleFragment > 0) || !std::isfinite(rows) || !std::isfinite(cols)) {
        Engine::Log::Error(Engine::Str("TrunkController '", GetNode()->Name(), "': scaleFragment ",
                                       scaleFragment, " gives no grid; one row of one column is used"));
        row = 1;
        collumb = 1;
        return;
    }
    row = Engine::RoundToInt(rows);
    collumb = Engine::RoundToInt(cols);
}

void CarController::DeclareType(Engine::TypeBuilder<CarController>& t) {
    // The effect parent and the trunk are found below the model at creation.
    t.Field("typeCar", &CarController::typeCar);
}

void CarController::OnCreate() {
    effectParent = GetNode()->GetComponentInChildren<EffectParent>();
    trunk = GetNode()->GetComponentInChildren<TrunkController>();
}

} // namespace Vorn
