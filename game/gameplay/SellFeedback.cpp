/*
 * Answers each paid bill with a burst of coins and, when the rate limit allows, a sound. The
 * particle system is created under the machine on the first bill, then moved and reused through a
 * handle.
 */
#include "game/gameplay/SellFeedback.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layout.h"
#include "game/presentation/SoundManager.h"

namespace Vorn {

Engine::ParticleSystem* SellFeedback::Burst() const {
    return burst_.Get();
}

Engine::ParticleSystem* SellFeedback::EnsureBurst(Engine::Node& machine,
                                                  const std::shared_ptr<Engine::Layout>& effect) {
    if (Engine::ParticleSystem* burst = burst_.Get()) return burst;
    // One failure is remembered for good, so later bills neither retry the template nor repeat the
    // warning, even if they pass another effect.
    if (failed_) return nullptr;
    std::shared_ptr<Engine::Layout> layout = effect;
    if (!layout)
        if (Engine::AssetStore* store = Engine::AssetStore::Current())
            layout = store->Load<Engine::Layout>(DEFAULT_EFFECT);
    Engine::Node* node = layout ? Engine::Instantiate(*layout, &machine) : nullptr;
    Engine::ParticleSystem* burst =
        node ? node->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
    if (burst == nullptr) {
        failed_ = true;
        Engine::Log::Warning(
            Engine::Str("SellMachine '", machine.Name(), "': no coin spray (", DEFAULT_EFFECT,
                        " or the layout's sellEffect has no ParticleSystem); bills are paid without it"));
        return nullptr;
    }
    // Emitted by hand, one handful per bill.
    burst->playOnAwake = false;
    // Stopped before first use, so that coins come only from the Emit calls.
    burst->Stop();
    burst_ = burst;
    return burst;
}

void SellFeedback::BillPaid(Engine::Node& machine, Engine::Vec3 at,
                            const std::shared_ptr<Engine::Layout>& effect) {
    if (Engine::ParticleSystem* burst = EnsureBurst(machine, effect)) {
        burst->GetNode()->SetPosition(at);
        burst->Emit(COINS_PER_BILL);
    }
    const double now = Engine::Time::UnscaledTime();
    if (!ring_.MayStart(now)) return;
    // Only a sound that reports a positive length is counted. With 0.6 s sounds started at 0 and
    // 0.25, a bill at 0.5 stays silent because two voices still sound; at 0.6 one has ended.
    if (SoundManager* sound = SoundManager::Instance())
        if (const float length = sound->PlaySFX(SOUND); length > 0) ring_.Started(now, length);
}

} // namespace Vorn
