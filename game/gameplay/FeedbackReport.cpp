#include "game/gameplay/FeedbackReport.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Tornado.h"
#include "game/gameplay/Vehicle.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/SoundManager.h"

#include <cmath>

namespace Vorn {

namespace {

nlohmann::json LiveParticles(Engine::Node* node) {
    if (node == nullptr) return nullptr;
    int live = 0;
    for (const Engine::ParticleSystem* p : node->GetComponentsInChildren<Engine::ParticleSystem>(true))
        live += p->ParticleCount();
    return live;
}

double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

nlohmann::json VehicleState(const Tornado& tornado) {
    for (const auto& h : tornado.listCar) {
        const CarController* car = h.Get();
        if (car == nullptr || car->typeCar != tornado.typeCar) continue;
        const Engine::Node* node = car->GetNode();
        return {{"thrown", node->Parent() != tornado.GetNode()},
                {"height", Rounded(node->Position().y)},
                {"scale", Rounded(node->LossyScale().x)}};
    }
    return nullptr;
}

} // namespace

nlohmann::json FeedbackState() {
    Engine::World* world = Engine::World::Current();
    Gameplay* gameplay = world ? world->FindObjectOfType<Gameplay>() : nullptr;
    Tornado* tornado = gameplay ? gameplay->TornadoComponent() : nullptr;
    nlohmann::json s;
    s["bombParticles"] = tornado ? LiveParticles(tornado->bombEffect.Get()) : nlohmann::json();
    const SellMachine* machine = tornado ? tornado->sellMachine.Get() : nullptr;
    const Engine::ParticleSystem* coins = machine ? machine->Feedback().Burst() : nullptr;
    s["sellCoins"] = machine ? nlohmann::json(coins ? coins->ParticleCount() : 0) : nlohmann::json();
    const Engine::Camera* camera = gameplay ? gameplay->Camera() : nullptr;
    const CameraShake* shake = camera ? camera->GetNode()->GetComponent<CameraShake>() : nullptr;
    s["cameraShake"] = camera ? nlohmann::json(Rounded(shake ? shake->Offset() : 0)) : nlohmann::json();
    s["vehicle"] = tornado ? VehicleState(*tornado) : nlohmann::json();
    nlohmann::json sounds = nlohmann::json::object();
    if (const SoundManager* sound = world ? world->FindObjectOfType<SoundManager>() : nullptr)
        for (const auto& [key, count] : sound->PlayCounts())
            sounds[key] = count;
    s["sounds"] = std::move(sounds);
    return s;
}

} // namespace Vorn
