// The tornado's side of the upgrades: the upgrade zone that opens and closes the upgrade screen,
// the vehicle switch that takes the load along, and what the statistics look like (power spins
// the funnel faster, range widens it).
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Tornado.h"
#include "game/scenes/SceneManager.h"

#include <algorithm>

namespace Vorn {

namespace {
/// How much faster than at level 1 the funnel may turn, and how much wider it may grow.
constexpr float MAX_SPIN_PACE = 3;
/// The turn speeds up twice as much as the flights: a few levels must show.
constexpr float SPIN_GAIN = 2;
constexpr float MAX_FUNNEL_WIDEN = 1.8f;
constexpr float WIDEN_DURATION = 0.4f;
} // namespace

bool Tornado::CanSwitchVehicle() const {
    for (size_t i = 0; i < listCar.size(); ++i) {
        const CarController* car = listCar[i].Get();
        if (car != nullptr && car->typeCar == typeCar) return i + 1 < listCar.size();
    }
    return false;
}

// --- the vehicle -------------------------------------------------------------------------------

void Tornado::UseVehicle(CarController& car) {
    const std::vector<Engine::Handle<Engine::Node>> previous = spinners;
    spinners.clear();
    if (EffectParent* effects = car.effectParent.Get()) spinners = effects->listSpiner;
    if (spinners.empty()) Missing("the selected vehicle has no spinner nodes");
    for (size_t i = 0; i < spinners.size(); ++i)
        Spin(spinners[i].Get(), SpinnerTurn(i));

    // Objects flying in ride on with the new spinners, from where they are on their way (their
    // tweens move them in local space, so they carry on there).
    if (!spinners.empty()) {
        for (size_t i = 0; i < previous.size(); ++i) {
            Engine::Node* from = previous[i].Get();
            Engine::Node* to = spinners[i % spinners.size()].Get();
            if (from == nullptr || to == nullptr || from == to) continue;
            std::vector<Engine::Node*> riding;
            for (int c = 0; c < from->ChildCount(); ++c)
                if (Engine::Node* n = from->Child(c); n->GetComponent<Fragment>() != nullptr)
                    riding.push_back(n);
            for (Engine::Node* n : riding)
                n->SetParent(to, false);
        }
    }

    TrunkController* box = car.trunk.Get();
    if (box == nullptr) {
        Missing("the selected vehicle has no TrunkController");
        return;
    }
    Engine::Node* previousTrunk = trunk.Get();
    trunk = box->GetNode();
    row = box->row;
    collumb = box->collumb;
    scaleFragment = box->scaleFragment;
    currentScaleX = box->localScaleX;
    currentScaleZ = box->localScaleZ;
    heapLayers_ = box->heapLayers;
    if (previousTrunk == nullptr || previousTrunk == trunk.Get()) return;
    // The load is stacked afresh in the new trunk's grid, in the order it came in.
    for (size_t k = 0; k < goInTrunk.size(); ++k) {
        Engine::Node* object = goInTrunk[k].Get();
        if (object == nullptr) continue;
        object->SetParent(trunk.Get(), false);
        PlaceInTrunk(object, static_cast<int>(k));
    }
}

// --- the upgrade zone --------------------------------------------------------------------------

void Tornado::EnterUpgradeZone(Engine::Collider& zone) {
    upgradeZones_.emplace_back(&zone);
    upgradeArrowHeld_ = false;
    if (Engine::Node* arrow = upgradeArrow.Get()) arrow->SetActive(false);
    if (upgradeOpen_ || finished) return;
    upgradeOpen_ = true;
    if (SceneManager* scenes = SceneManager::Instance())
        scenes->OpenScene(SceneID::Upgrade, {}, SceneOpenType::Additive);
    else
        Engine::Log::Warning("Tornado: no scene manager; the upgrade screen cannot open");
}

void Tornado::LeaveUpgradeZone(Engine::Collider& zone) {
    // The tornado may touch one zone with several colliders: it has left when no pair is left.
    if (auto it =
            std::find_if(upgradeZones_.begin(), upgradeZones_.end(),
                         [&zone](const Engine::Handle<Engine::Collider>& h) { return h.Get() == &zone; });
        it != upgradeZones_.end())
        upgradeZones_.erase(it);
    std::erase_if(upgradeZones_, [](const Engine::Handle<Engine::Collider>& h) { return !h; });
    if (upgradeZones_.empty()) CloseUpgrade();
}

void Tornado::CloseUpgrade() {
    if (!upgradeOpen_) return;
    upgradeOpen_ = false;
    if (SceneManager::ShuttingDown()) return;
    if (SceneManager* scenes = SceneManager::Instance()) scenes->CloseScene(SceneID::Upgrade);
}

// A level reloaded while the tornado stands on the pad (restart, skip) takes the screen with it.
void Tornado::OnDestroy() {
    CloseUpgrade();
}

// --- how the statistics show -------------------------------------------------------------------

float Tornado::SpinPace() const {
    const float start = dataConfig().startTimeSuck;
    if (!(start > 0)) return 1;
    const float faster = 1 - std::max(0.0f, timeSuck) / start;
    return std::clamp(1 + SPIN_GAIN * faster, 1.0f, MAX_SPIN_PACE);
}

void Tornado::Spin(Engine::Node* node, float secondsPerTurn) {
    if (node == nullptr) return;
    for (const Spinning& s : spins_)
        if (s.node.Get() == node) return;
    Engine::TweenPtr turn =
        Engine::Tweens::LocalRotate(node, {0, 360, 0}, secondsPerTurn, Engine::RotateMode::FastBeyond360);
    if (!turn) return;
    turn->SetRelative()
        .SetEase(Engine::Ease::Linear)
        .SetLoops(-1, Engine::LoopType::Restart)
        .SetTimeScale(SpinPace());
    spins_.push_back({Engine::Handle<Engine::Node>(node), turn});
}

void Tornado::ShowPower() {
    if (!setUp_) return;
    const float pace = SpinPace();
    std::erase_if(spins_, [](const Spinning& s) { return !s.node; });
    for (const Spinning& s : spins_)
        s.tween->SetTimeScale(pace);
}

void Tornado::ShowRange() {
    Engine::Node* funnel = fx.Get();
    // Before the set-up the funnel's own size is not known yet.
    if (!setUp_ || funnel == nullptr) return;
    const float start = dataConfig().startRange;
    const float widen = start > 0 ? std::clamp(destroyRadius / start, 1.0f, MAX_FUNNEL_WIDEN) : 1.0f;
    const Engine::Vec3 to{funnelScale_.x * widen, funnelScale_.y, funnelScale_.z * widen};
    if (!statsShown_) {
        funnel->SetLocalScale(to);
        return;
    }
    Engine::Tweens::KillTweensOf(funnel);
    Engine::Tweens::Scale(funnel, to, WIDEN_DURATION)->SetEase(Engine::Ease::OutBack);
}

} // namespace Vorn
