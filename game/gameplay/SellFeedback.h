// What the player sees and hears when the sell machine pays out a bill: a spray of coins from
// the top of the machine and a cash-register ring. A full trunk pays out a bill every few physics
// steps, so the ring is rate-limited; every bill gets its coins.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/gameplay/SoundRateLimit.h"

#include <memory>

namespace Engine {
class Layout;
class Node;
class ParticleSystem;
} // namespace Engine

namespace Vorn {

class SellFeedback {
public:
    static constexpr const char* SOUND = "sell";
    /// The coin spray used when the machine's layout sets none.
    static constexpr const char* DEFAULT_EFFECT = "Templates/SellBurst";
    static constexpr int COINS_PER_BILL = 10;
    static constexpr double MIN_INTERVAL = 0.25;
    static constexpr int MAX_VOICES = 2;

    /// A bill was paid out by the machine on `machine`: coins spray from `at` (world) and the
    /// ring sounds unless the limit holds it back. `effect` is the spray's template (none: the
    /// default one); a template that cannot be made is logged once and the bill stays silent.
    void BillPaid(Engine::Node& machine, Engine::Vec3 at, const std::shared_ptr<Engine::Layout>& effect);

    /// The coin spray once made, else null.
    Engine::ParticleSystem* Burst() const;

private:
    Engine::ParticleSystem* EnsureBurst(Engine::Node& machine, const std::shared_ptr<Engine::Layout>& effect);

    Engine::Handle<Engine::ParticleSystem> burst_;
    bool failed_ = false;
    SoundRateLimit ring_{MIN_INTERVAL, MAX_VOICES};
};

} // namespace Vorn
