// The developer overlay's tuning options.
#include "game/device/DeveloperTunings.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/device/UITuning.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Tornado.h"

#include <algorithm>

namespace Vorn {

namespace {

Tornado* CurrentTornado() {
    Gameplay* gameplay = Gameplay::Instance();
    return gameplay ? gameplay->TornadoComponent() : nullptr;
}

} // namespace

void DeveloperTunings::DeclareType(Engine::TypeBuilder<DeveloperTunings>& t) {
    t.Field("tuning", &DeveloperTunings::tuning);
}

void DeveloperTunings::OnStart() {
    UITuning* panel = tuning.Get();
    if (panel == nullptr) {
        Engine::Log::Error("DeveloperTunings: no tuning panel is set");
        return;
    }
    Gameplay* gameplay = Gameplay::Instance();
    asset_ = gameplay ? gameplay->dataConfigSO : nullptr;
    const DataConfig& config = asset_ ? asset_->DataConfig : Gameplay::CurrentTuning();
    startRange_ = config.startRange;
    capacity_ = config.capacity;
    timeScale_ = Engine::Time::TimeScale();
    registered_ = true;

    // Each callback holds the record it tunes: the asset outlives the controller's last frame.
    std::shared_ptr<DataConfigSO> asset = asset_;
    const float speed = config.playerMovingSpeed;
    panel->AddNewTunningOption(SPEED, speed, 0, std::max(20.0f, 2 * speed), [](float v) {
        if (Tornado* t = CurrentTornado()) t->speed = v;
    });
    panel->AddNewTunningOption(START_RANGE, startRange_, 0.2f, std::max(4.0f, 2 * startRange_),
                               [asset](float v) {
                                   if (asset) asset->DataConfig.startRange = v;
                                   if (Tornado* t = CurrentTornado()) t->UpdateRange();
                               });
    panel->AddNewTunningOption(CAPACITY, static_cast<float>(capacity_), 1,
                               std::max(500.0f, 2.0f * static_cast<float>(capacity_)), [asset](float v) {
                                   if (asset) asset->DataConfig.capacity = Engine::RoundToInt(v);
                                   if (Tornado* t = CurrentTornado()) t->UpdateCapacity();
                               });
    panel->AddNewTunningOption(TIME_SCALE, timeScale_, 0.1f, 3,
                               [](float v) { Engine::Time::SetTimeScale(v); });
}

// The record is an asset that the next screen may share: it gets its values back.
void DeveloperTunings::OnDestroy() {
    if (!registered_) return;
    if (asset_) {
        asset_->DataConfig.startRange = startRange_;
        asset_->DataConfig.capacity = capacity_;
    }
    Engine::Time::SetTimeScale(timeScale_);
}

} // namespace Vorn
