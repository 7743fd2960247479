// The gameplay controller: state machine, level set-up, progress bar, end messages and bonuses.
#include "game/gameplay/Gameplay.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layout.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/device/Utils.h"
#include "game/gameplay/CountingTimer.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/LevelBoard.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/persistence/Profile.h"
#include "game/presentation/LevelTheme.h"
#include "game/services/Config.h"
#include "game/ui/GameFlowStates.h"
#include "game/voxel/AssetManager.h"
#include "game/voxel/Level.h"

#include <chrono>
#include <string>

namespace Vorn {

using Engine::Log;
using Engine::Str;

namespace {
Engine::Handle<Gameplay>& Current() {
    static Engine::Handle<Gameplay> current;
    return current;
}

} // namespace

Gameplay::Gameplay() = default;
Gameplay::~Gameplay() = default;

void Gameplay::DeclareType(Engine::TypeBuilder<Gameplay>& t) {
    t.Field("camera", &Gameplay::camera)
        .Field("messageText", &Gameplay::messageText)
        .Field("winEffect", &Gameplay::winEffect)
        .Field("tornado", &Gameplay::tornado)
        .Field("brokenGroup", &Gameplay::brokenGroup)
        .Field("levelName", &Gameplay::levelName)
        .Field("testLevel", &Gameplay::testLevel)
        .Field("background", &Gameplay::background)
        .Field("board", &Gameplay::board)
        .Field("boardFragments", &Gameplay::boardFragments)
        .Field("currentLevelText", &Gameplay::currentLevelText)
        .Field("currentLevelTextShadow", &Gameplay::currentLevelTextShadow)
        .Field("nextLevelText", &Gameplay::nextLevelText)
        .Field("nextLevelTextShadow", &Gameplay::nextLevelTextShadow)
        .Field("fillImage", &Gameplay::fillImage)
        .Field("nextImage", &Gameplay::nextImage)
        .Field("controlTypeText", &Gameplay::controlTypeText)
        .Field("touchDot", &Gameplay::touchDot)
        .Field("navMeshSurface", &Gameplay::navMeshSurface)
        .Field("dataConfigSO", &Gameplay::dataConfigSO)
        .Field("sellBonus", &Gameplay::sellBonus)
        .Field("powerBonus", &Gameplay::powerBonus)
        .Field("capBonus", &Gameplay::capBonus);
    t.Method("SwitchControlType", &Gameplay::SwitchControlType);
}

Gameplay* Gameplay::Instance() {
    return Current().Get();
}

void Gameplay::OnCreate() {
    initState = std::make_unique<InitState>();
    playState = std::make_unique<PlayState>();
    pauseState = std::make_unique<PauseState>();
    winState = std::make_unique<WinState>();
    loseState = std::make_unique<LoseState>();
    Current() = this;
    if (Vorn::Tornado* t = tornado.Get()) LinkTornado(t);
}

// Components start in the order they were created, so a controller whose node comes before the
// tornado's in the layout has loaded the level before the tornado's first frame.
void Gameplay::OnStart() {
    if (!assembledByHand_) stateManager.ChangeState(initState.get());
}

void Gameplay::OnUpdate() {
    if (GameState* s = stateManager.CurrentState()) s->Execute();
    if (Vorn::Tornado* t = tornado.Get()) t->DoFrame();
}

void Gameplay::OnDestroy() {
    if (Current() == this) Current().Reset();
}

Engine::Camera* Gameplay::Camera() const {
    return camera.Get();
}
Level* Gameplay::Level() const {
    return level_.Get();
}

void Gameplay::SetLevel(Vorn::Level* level) {
    level_ = level;
    if (!IsCreated() || stateManager.CurrentState() == nullptr) assembledByHand_ = true;
}

Vorn::Tornado* Gameplay::TornadoComponent() const {
    return tornado.Get();
}
Engine::Node* Gameplay::BrokenGroup() const {
    return brokenGroup.Get();
}
Engine::MeshRenderer* Gameplay::Board() const {
    return board.Get();
}

namespace {
const DataConfig& DefaultTuning() {
    static const DataConfig defaults;
    return defaults;
}
} // namespace

const DataConfig& Gameplay::Tuning() const {
    return dataConfigSO ? dataConfigSO->DataConfig : DefaultTuning();
}

const DataConfig& Gameplay::CurrentTuning() {
    const Gameplay* gameplay = Instance();
    return gameplay ? gameplay->Tuning() : DefaultTuning();
}

bool Gameplay::Playing() const {
    return playState != nullptr && stateManager.CurrentState() == playState.get();
}

FragmentSink* Gameplay::Tornado() const {
    return tornadoComponent_ ? tornadoSink_ : nullptr;
}

void Gameplay::SetTornado(Engine::Component* t) {
    LinkTornado(t);
    if (!IsCreated() || stateManager.CurrentState() == nullptr) assembledByHand_ = true;
}

void Gameplay::LinkTornado(Engine::Component* t) {
    auto* sink = dynamic_cast<FragmentSink*>(t);
    if (t != nullptr && sink == nullptr) {
        Log::Error("Gameplay: the tornado component must implement FragmentSink; none set");
        t = nullptr;
    }
    tornadoComponent_ = t;
    tornadoSink_ = sink;
}

void Gameplay::Init() {
    const auto start = std::chrono::steady_clock::now();

    if (Engine::Image* dot = touchDot.Get()) dot->GetNode()->SetActive(Config::ControlType == 2);
    if (Engine::Text* label = controlTypeText.Get()) label->SetText(std::to_string(Config::ControlType));

    InstantiateLevel();
    Vorn::Level* level = level_.Get();
    if (Engine::NavMeshSurface* surface = navMeshSurface.Get()) surface->BuildNavMesh();

    LevelTheme* theme = level ? level->GetNode()->GetComponent<LevelTheme>() : nullptr;
    if (theme) theme->Apply(*level);
    if (Engine::MeshRenderer* bg = background.Get(); bg && level) {
        if (auto material = bg->SharedMaterial())
            material->SetColor(level->BackgroundColor());
        else
            Log::Warning("Gameplay: the background has no material to colour");
    }
    if (theme) theme->PaintBackground(background.Get(), camera.Get());
    if (level) level->Init();

    AdoptLevelBoard();
    if (Engine::MeshRenderer* b = board.Get()) {
        if (auto boardMaterial = b->SharedMaterial()) {
            for (const auto& piece : boardFragments)
                if (Fragment* f = piece.Get())
                    if (Engine::MeshRenderer* r = f->MeshRenderer())
                        if (auto m = r->SharedMaterial()) m->SetColor(boardMaterial->GetColor());
        }
    }

    const int number = Profile::Instance() ? Profile::Instance()->Level() : 0;
    if (Engine::Text* label = levelName.Get())
        label->SetText(Str(number, ". ", level ? level->GetNode()->Name() : std::string()));
    for (Engine::Text* label : {currentLevelText.Get(), currentLevelTextShadow.Get()})
        if (label) label->SetText(std::to_string(number));
    for (Engine::Text* label : {nextLevelText.Get(), nextLevelTextShadow.Get()})
        if (label) label->SetText(std::to_string(Engine::SaturatingAdd(number, 1)));

    levelInitMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!SessionStats::ShuttingDown())
        if (SessionStats* stats = SessionStats::Instance()) stats->levelInitMs = levelInitMs_;
    Log::Info(Str("Gameplay: level '", level ? level->GetNode()->Name() : std::string("none"), "' set up in ",
                  levelInitMs_, " ms"));
}

void Gameplay::InstantiateLevel() {
    if (testLevel) {
        std::string why;
        level_ = BuildLevel(*testLevel, "", why);
        if (!level_) Log::Error(Str("Gameplay: the test level '", testLevel->Path(), "' ", why));
        return;
    }
    AssetManager* assets = AssetManager::Instance();
    const int count = static_cast<int>(AssetManager::LevelList().size());
    if (assets == nullptr || count == 0) {
        Log::Error("Gameplay: there is no level to load: the level catalogue names none");
        return;
    }
    // A catalogued level that does not load is skipped for the next one that does, so the player
    // still gets a level and the home screen; the profile moves on with it.
    Profile* profile = Profile::Instance();
    const int wanted = profile ? profile->Level() : 1;
    for (int k = 0; k < count; ++k) {
        const int number = Engine::SaturatingAdd(wanted, k);
        const std::string name = AssetManager::LevelName(number);
        std::string why = "is missing or does not parse";
        if (auto layout = assets->GetLevel(number)) level_ = BuildLevel(*layout, name, why);
        if (level_) {
            if (k > 0 && profile) {
                Log::Warning(
                    Str("Gameplay: level ", number, " '", name, "' is played instead of level ", wanted));
                profile->SetLevel(number);
            }
            return;
        }
        Log::Error(Str("Gameplay: level ", number, " '", name, "' ", why,
                       k + 1 < count ? "; trying the next level of the catalogue" : ""));
    }
    Log::Error("Gameplay: no level of the catalogue loads; there is no level to play");
}

Vorn::Level* Gameplay::BuildLevel(const Engine::Layout& layout, const std::string& name, std::string& why) {
    if (layout.RootNodeCount() == 0) {
        why = "is empty (its layout has no nodes)";
        return nullptr;
    }
    Engine::Node* parent = navMeshSurface ? navMeshSurface->GetNode() : GetNode();
    if (!navMeshSurface)
        Log::Warning(Str("Gameplay: no navigation surface is set; level '", layout.Path(),
                         "' goes under the controller and gets no navigation mesh"));
    Engine::Node* root = Engine::LayoutBuilder(*GetNode()->GetWorld(), Engine::AssetStore::Current())
                             .Instantiate(layout, parent);
    if (root == nullptr) {
        why = "could not be instantiated";
        return nullptr;
    }
    if (!name.empty()) root->SetName(name);
    Vorn::Level* level = root->GetComponent<Vorn::Level>();
    if (level == nullptr) {
        why = "has no Level on its root node";
        GetNode()->GetWorld()->Destroy(root);
    }
    return level;
}

void Gameplay::AdoptLevelBoard() {
    if (board || !boardFragments.empty()) return; // the screen layout brings its own
    Vorn::Level* level = level_.Get();
    LevelBoard* levelBoard = level ? level->GetNode()->GetComponentInChildren<LevelBoard>() : nullptr;
    if (levelBoard == nullptr) {
        Log::Warning("Gameplay: neither the screen nor the level has a board; the end sequences have no "
                     "board to break");
        return;
    }
    board = levelBoard->Renderer();
    boardFragments = levelBoard->Fragments();
}

void Gameplay::Play() {
    stateManager.ChangeState(playState.get());
    if (Vorn::Tornado* t = tornado.Get())
        if (Engine::Joystick* stick = t->variableJoystick.Get()) stick->GetNode()->SetActive(true);
}

void Gameplay::Pause() {
    stateManager.ChangeState(pauseState.get());
}
void Gameplay::Resume() {
    stateManager.ChangeState(playState.get());
}
void Gameplay::Win() {
    stateManager.ChangeState(winState.get());
}
void Gameplay::Lose() {
    stateManager.ChangeState(loseState.get());
}

void Gameplay::UpdateProgress() {
    Vorn::Level* level = level_.Get();
    Engine::Image* fill = fillImage.Get();
    if (level == nullptr || fill == nullptr) return;
    // A level without pieces gives 0/0; the image's clamping decides what that shows.
    fill->SetFillAmount(static_cast<float>(level->SuckedFragmentCount()) /
                        static_cast<float>(level->FragmentCount()));
    if (fill->FillAmount() > 0.99f)
        if (Engine::Image* badge = nextImage.Get()) badge->color = Utils::ColorFromHex(FULL_BAR_COLOR);
}

void Gameplay::ShowWin() {
    ShowMessage("COMPLETE");
    if (Engine::ParticleSystem* effect = winEffect.Get()) effect->Play();
}
void Gameplay::ShowLose() {
    ShowMessage("FAIL");
}

void Gameplay::ShowMessage(const char* text) {
    Engine::Text* label = messageText.Get();
    if (label == nullptr) {
        Log::Warning(Str("Gameplay: no message label for \"", text, "\""));
        return;
    }
    label->SetText(text);
    Engine::Node* node = label->GetNode();
    Engine::Tweens::KillTweensOf(node); // a message still on screen makes way
    node->SetLocalScale({0, 0, 0});
    Engine::Handle<Engine::Node> h(node);
    Engine::Tweens::Scale(node, {1, 1, 1}, 0.5f)->SetEase(Engine::Ease::OutCubic).OnComplete([h] {
        Engine::Node* n = h.Get();
        if (n == nullptr) return;
        Engine::Tweens::DelayedCall(
            1.0f,
            [h] {
                if (Engine::Node* shown = h.Get())
                    Engine::Tweens::Scale(shown, {0, 0, 0}, 0.5f)->SetEase(Engine::Ease::OutCubic);
            },
            true)
            ->SetTarget(n);
    });
}

void Gameplay::ShowBadge(Engine::Node* badge, bool count, const char* name) {
    if (badge == nullptr) {
        Log::Warning(Str("Gameplay: no ", name, " badge to show"));
        return;
    }
    badge->SetActive(true);
    if (CountingTimer* timer = badge->GetComponent<CountingTimer>())
        timer->EffectOnShow(count);
    else
        Log::Warning(Str("Gameplay: the ", name, " badge has no CountingTimer"));
}

void Gameplay::EndBonusLater(std::shared_ptr<Engine::Tween>& pending, float Vorn::Tornado::*factor) {
    if (pending) pending->Kill();
    Engine::Handle<Vorn::Tornado> t(tornado.Get());
    pending = Engine::Tweens::DelayedCall(
        BONUS_TIME,
        [t, factor] {
            if (Vorn::Tornado* live = t.Get()) live->*factor = 1;
        },
        true);
    pending->SetTarget(this); // every bonus ends with the screen
}

void Gameplay::GrantBonus(float Vorn::Tornado::*factor, float value, Engine::Node* badge, bool count,
                          const char* name, std::shared_ptr<Engine::Tween>* pendingEnd) {
    Vorn::Tornado* t = tornado.Get();
    if (t == nullptr) return Log::Warning(Str("Gameplay: no tornado to give the ", name, " bonus to"));
    t->*factor = value;
    ShowBadge(badge, count, name);
    if (pendingEnd != nullptr) EndBonusLater(*pendingEnd, factor);
}

void Gameplay::BonusCapacity() {
    GrantBonus(&Tornado::multiplyCap, Tuning().multiCapacity, capBonus.Get(), true, "capacity",
               &capacityEnd_);
}

void Gameplay::BonusPower() {
    GrantBonus(&Tornado::multiplyPower, Tuning().multiPower, powerBonus.Get(), true, "power", &powerEnd_);
}

// The sell bonus holds until the screen reloads.
void Gameplay::BonusSell() {
    GrantBonus(&Tornado::multiplySell, Tuning().multiSell, sellBonus.Get(), false, "sell", nullptr);
}

void Gameplay::SwitchControlType() {
    Config::ControlType += 1;
    if (Config::ControlType > 3) Config::ControlType = 1;
    if (Engine::Text* label = controlTypeText.Get()) label->SetText(std::to_string(Config::ControlType));
}

} // namespace Vorn
