// The current gameplay controller and its links to the level and the tornado.
#include "game/gameplay/Gameplay.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Node.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Tornado.h"
#include "game/voxel/Level.h"

namespace Vorn {

namespace {
Engine::Handle<Gameplay>& Current() {
    static Engine::Handle<Gameplay> current;
    return current;
}
} // namespace

Gameplay::Gameplay() = default;
Gameplay::~Gameplay() = default;

void Gameplay::DeclareType(Engine::TypeBuilder<Gameplay>&) {}

Gameplay* Gameplay::Instance() { return Current().Get(); }

void Gameplay::OnCreate() { Current() = this; }
void Gameplay::OnStart() {}
void Gameplay::OnUpdate() {}

void Gameplay::OnDestroy() {
    if (Current() == this) Current().Reset();
}

Engine::Camera* Gameplay::Camera() const { return camera.Get(); }
Level* Gameplay::Level() const { return level_.Get(); }
void Gameplay::SetLevel(Vorn::Level* level) { level_ = level; }
Vorn::Tornado* Gameplay::TornadoComponent() const { return tornado.Get(); }
Engine::Node* Gameplay::BrokenGroup() const { return brokenGroup.Get(); }
Engine::MeshRenderer* Gameplay::Board() const { return board.Get(); }
const DataConfig& Gameplay::Tuning() const {
    static const DataConfig defaults;
    return dataConfigSO ? dataConfigSO->DataConfig : defaults;
}
bool Gameplay::Playing() const { return false; }

FragmentSink* Gameplay::Tornado() const { return tornadoComponent_ ? tornadoSink_ : nullptr; }

void Gameplay::SetTornado(Engine::Component* t) {
    auto* sink = dynamic_cast<FragmentSink*>(t);
    if (t != nullptr && sink == nullptr) {
        Engine::Log::Error("Gameplay: the tornado component must implement FragmentSink; none set");
        t = nullptr;
    }
    tornadoComponent_ = t;
    tornadoSink_ = sink;
}

void Gameplay::Init() {}
void Gameplay::Play() {}
void Gameplay::Pause() {}
void Gameplay::Resume() {}
void Gameplay::Win() {}
void Gameplay::Lose() {}
void Gameplay::UpdateProgress() {}
void Gameplay::ShowWin() {}
void Gameplay::ShowLose() {}
void Gameplay::BonusCapacity() {}
void Gameplay::BonusPower() {}
void Gameplay::BonusSell() {}
void Gameplay::SwitchControlType() {}
void Gameplay::ShowMessage(const char*) {}

} // namespace Vorn
