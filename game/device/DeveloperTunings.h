// The options the developer overlay puts in its tuning panel: the tornado's speed, its capture
// range at range level 1 (startRange), its capacity at capacity level 1 and the game's time
// scale. Each is applied live; the values the screen started with come back when the overlay
// goes (with its screen), so a tuning lasts until the next level unless it is saved and loaded.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <memory>

namespace Vorn {

class UITuning;
class DataConfigSO;

class DeveloperTunings : public Engine::Component {
public:
    static constexpr const char* SPEED = "speed";
    static constexpr const char* START_RANGE = "startRange";
    static constexpr const char* CAPACITY = "capacity";
    static constexpr const char* TIME_SCALE = "timeScale";

    static void DeclareType(Engine::TypeBuilder<DeveloperTunings>& t);

    Engine::Handle<UITuning> tuning;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    /// The tuning asset of the screen's controller, or none.
    std::shared_ptr<DataConfigSO> asset_;
    bool registered_ = false;
    float startRange_ = 0;
    int capacity_ = 0;
    float timeScale_ = 1;
};

} // namespace Vorn
