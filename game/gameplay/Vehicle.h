// The vehicle the tornado carries: its model kind, its spinner nodes and the trunk in which the
// sucked objects are stacked. Only the tornado's set-up reads them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace Vorn {

/// Vehicle models. With Hole, objects arriving in the trunk are hidden instead of stacked in view.
enum class TypeCar { Car = 0, Magnet = 1, Hole = 2 };

} // namespace Vorn

template <> struct Engine::EnumNames<Vorn::TypeCar> {
    static constexpr EnumName<Vorn::TypeCar> values[] = {
        {Vorn::TypeCar::Car, "Car"}, {Vorn::TypeCar::Magnet, "Magnet"}, {Vorn::TypeCar::Hole, "Hole"}};
};

namespace Vorn {

/// The spinner nodes of a vehicle: every direct child of its node, in child order.
class EffectParent : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<EffectParent>& t);
    std::vector<Engine::Handle<Engine::Node>> listSpiner;

protected:
    void OnCreate() override;
};

/// The box on the vehicle; its footprint and the edge of one stacked object give the grid.
class TrunkController : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<TrunkController>& t);
    int row = 0;
    int collumb = 0;
    float scaleFragment = 0.2f;
    float localScaleX = 1;
    float localScaleZ = 1;
    /// Layers of the load shown on the vehicle; objects of higher layers ride hidden (they still
    /// count, and show again when they are unloaded), so the heap stays low enough for the vehicle
    /// to be seen over it from the game camera. 0: no limit.
    int heapLayers = 0;

protected:
    /// row = localScaleZ / scaleFragment, collumb = localScaleX / scaleFragment, halves to even.
    void OnCreate() override;
};

/// One vehicle model under the tornado.
class CarController : public Engine::Component {
public:
    static void DeclareType(Engine::TypeBuilder<CarController>& t);
    TypeCar typeCar = TypeCar::Car;
    Engine::Handle<EffectParent> effectParent;
    Engine::Handle<TrunkController> trunk;

protected:
    /// Takes the first EffectParent and TrunkController on its node or below.
    void OnCreate() override;
};

} // namespace Vorn
