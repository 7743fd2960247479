// The tornado: set-up, steering, the suction pass and the flights into the trunk, the trigger
// zones (selling, money, upgrade, next level) and the two end-of-level sequences.
#include "game/gameplay/Tornado.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layout.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Joystick.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/BombBlast.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/StackSlot.h"
#include "game/gameplay/Stickman.h"
#include "game/persistence/Profile.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/GroundFraming.h"
#include "game/services/Config.h"
#include "game/voxel/Level.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace Vorn {

namespace {

using Engine::Vec2;
using Engine::Vec3;

// Index into zoneStep_, where FirstInStep keeps the last step served for each zone. The two zones
// need different indices, or serving one would block the other in the same step.
constexpr int ZONE_SELL = 0;
constexpr int ZONE_NEXT = 1;

/// Ground distance at which a bomb is captured, and at which it starts to blink (plus its radius).
constexpr float BOMB_CAPTURE = 0.6f;
constexpr float BOMB_ALERT = 1.2f;
// Added to the stickman's own radius: a figure of radius 0.4 is caught when its centre comes
// nearer than 1.0 on the ground.
constexpr float STICKMAN_CAPTURE = 0.6f;
/// Continuous force that pulls a loose piece towards the tornado.
constexpr float PULL_FORCE = 10;
/// Trunk and board numbers.
constexpr float TRUNK_PITCH = 0.2f;
// Die passes this to the level's Interact, around the place where the tornado stood.
// BOARD_BLOW_RADIUS is the separate limit BreakBoard uses for the board's pieces.
constexpr float DEATH_BREAK_RADIUS = 3;
constexpr float BOARD_BLOW_RADIUS = 4;

// Does nothing for an empty or dead handle, so callers can pass optional nodes such as the arrows
// and warnings without checking them first.
void Show(const Engine::Handle<Engine::Node>& node, bool active) {
    if (Engine::Node* n = node.Get()) n->SetActive(active);
}

// Null while there is no controller or the controller has no level yet. EnsureSetUp relies on that
// to tell that it must wait, so callers have to test the result.
Level* CurrentLevel() {
    Gameplay* gameplay = Gameplay::Instance();
    return gameplay ? gameplay->Level() : nullptr;
}

/// The gameplay controller's tornado, or this one when the controller names none.
Tornado* ControllerTornado(Tornado* self) {
    Gameplay* gameplay = Gameplay::Instance();
    Tornado* t = gameplay ? gameplay->TornadoComponent() : nullptr;
    return t ? t : self;
}

} // namespace

void Tornado::DeclareType(Engine::TypeBuilder<Tornado>& t) {
    t.Field("spinners", &Tornado::spinners)
        .Field("fx1", &Tornado::fx1)
        .Field("fx2", &Tornado::fx2)
        .Field("fx", &Tornado::fx)
        .Field("bombEffect", &Tornado::bombEffect)
        .Field("body", &Tornado::body)
        .Field("agent", &Tornado::agent)
        .Field("variableJoystick", &Tornado::variableJoystick)
        .Field("speed", &Tornado::speed)
        .Field("capacity", &Tornado::capacity)
        .Field("currentCapacity", &Tornado::currentCapacity)
        .Field("trunk", &Tornado::trunk)
        .Field("currentScaleX", &Tornado::currentScaleX)
        .Field("currentScaleZ", &Tornado::currentScaleZ)
        .Field("fullWarning", &Tornado::fullWarning)
        .Field("fullArrow", &Tornado::fullArrow)
        .Field("upgradeArrow", &Tornado::upgradeArrow)
        .Field("typeCar", &Tornado::typeCar)
        .Field("row", &Tornado::row)
        .Field("collumb", &Tornado::collumb)
        .Field("scaleFragment", &Tornado::scaleFragment)
        .Field("timeSuck", &Tornado::timeSuck)
        .Field("destroyRadius", &Tornado::destroyRadius)
        .Field("suckRadius", &Tornado::suckRadius)
        .Field("effectTextParent", &Tornado::effectTextParent)
        .Field("multiplyCap", &Tornado::multiplyCap)
        .Field("multiplyPower", &Tornado::multiplyPower)
        .Field("multiplySell", &Tornado::multiplySell)
        .Field("finished", &Tornado::finished)
        .Field("sellMachine", &Tornado::sellMachine)
        .Field("timer", &Tornado::timer);
}

// Comes from Config, apart from destroyRadius and suckRadius, which UpdateRange works out from the
// range level.
float Tornado::Radius() const {
    return Config::BreakRadius;
}

const DataConfig& Tornado::dataConfig() const {
    return Gameplay::CurrentTuning();
}

float Tornado::percentWin() const {
    return dataConfig().percentWin;
}

// currentCapacity includes objects still in flight, so the trunk counts as full before the last
// ones land. With capacity 20 and multiplyCap 1.5 it is full from 30 objects on.
bool Tornado::TrunkFull() const {
    return multiplyCap * static_cast<float>(capacity) <= static_cast<float>(currentCapacity);
}

// Logs each text once per tornado, because many callers run on every tick and would otherwise
// flood the log. A new problem therefore needs its own wording to be seen.
void Tornado::Missing(const char* what) {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.emplace_back(what);
    Engine::Log::Error(Engine::Str("Tornado '", GetNode()->Name(), "': ", what));
}

// ---------------------------------------------------------------------------------------------
// Set-up and the tick

void Tornado::OnCreate() {
    // Gives position_ a value before the first NewMove, which from then on refreshes it on every
    // tick.
    position_ = GroundPlane(GetNode()->Position());
}

void Tornado::OnStart() {
    EnsureSetUp();
}

// Returns false until a level exists, and Frame calls it on every tick, so set-up is tried again
// until it succeeds. After that it returns true at once.
bool Tornado::EnsureSetUp() {
    if (setUp_) return true;
    // The set-up looks into the level, which the controller loads in its own first frame; the
    // order of first frames between components is not fixed, so the set-up waits for it.
    Level* level = CurrentLevel();
    if (level == nullptr) return false;
    // Set before the look-ups below, so a missing agent, sell machine or vehicle is reported and
    // play goes on without it; the set-up is not run a second time.
    setUp_ = true;

    for (size_t i = 0; i < fx1.size(); ++i)
        Spin(fx1[i].Get(), SpinnerTurn(i));
    for (const auto& n : fx2)
        Spin(n.Get(), 6);
    if (Engine::Node* funnel = fx.Get()) funnelScale_ = funnel->LocalScale();

    agent = GetNode()->GetComponent<Engine::NavMeshAgent>();
    if (!agent) Missing("no navigation agent on the tornado's node; it cannot move");
    speed = dataConfig().playerMovingSpeed;

    sellMachine = level->GetNode()->GetComponentInChildren<SellMachine>();
    if (!sellMachine) Missing("the level has no SellMachine; nothing can be sold");

    // Every vehicle found is listed, in the order found, and the first whose typeCar matches
    // becomes the selected one. MktUpdate depends on this order to know which vehicle comes next.
    listCar.clear();
    CarController* selected = nullptr;
    for (CarController* car : GetNode()->GetComponentsInChildren<CarController>()) {
        listCar.emplace_back(car);
        if (selected == nullptr && car->typeCar == typeCar) selected = car;
    }
    for (const auto& car : listCar)
        if (car.Get() != selected) car->GetNode()->SetActive(false);

    // With no matching vehicle the list stays empty, and RandomSpinner falls back to the tornado's
    // own node.
    spinners.clear();
    if (selected == nullptr)
        Missing("no active vehicle matches the tornado's typeCar; no spinners and no trunk");
    else
        UseVehicle(*selected);

    UpdateCapacity();
    UpdatePower();
    UpdateRange();
    statsShown_ = true;
    return true;
}

void Tornado::DoFrame() {
    if (finished) return;
    Frame();
}

void Tornado::OnFixedUpdate() {
    Frame();
}

// One tick, reached from both DoFrame and OnFixedUpdate. Movement comes first so that the suction
// measures from the current position_. A full trunk returns before Suck, so steering still works
// but nothing is captured until Sell makes room.
void Tornado::Frame() {
    if (!EnsureSetUp() || finished) return;
    NewMove();

    SellMachine* machine = sellMachine.Get();
    if (TrunkFull()) {
        Show(fullWarning, true);
        Show(fullArrow, true);
        // The upgrade arrow gives way to the full-trunk arrow. upgradeArrowHeld_ remembers that it
        // was showing, and Sell brings it back; without the flag the hint would be lost.
        if (Engine::Node* up = upgradeArrow.Get(); up != nullptr && up->ActiveSelf()) {
            up->SetActive(false);
            upgradeArrowHeld_ = true;
        }
        if (Engine::Node* arrow = fullArrow.Get()) {
            if (machine != nullptr && machine->sellPos)
                arrow->LookAt(machine->sellPos->Position());
            else
                Missing("no sell machine selling spot for the full-trunk arrow to point at");
        }
        return;
    }
    Suck();
    if (Engine::Node* arrow = upgradeArrow.Get(); arrow != nullptr && arrow->ActiveInHierarchy()) {
        if (machine != nullptr && machine->upgradePos)
            arrow->LookAt(machine->upgradePos->Position());
        else
            Missing("no sell machine upgrade spot for the upgrade arrow to point at");
    }
}

// The stick's x and y become world x and z, scaled by speed, with no vertical part. position_ is
// read back from the node afterwards, since the agent moves the node and every suction distance is
// measured from position_.
void Tornado::NewMove() {
    Vec2 direction;
    if (Engine::Joystick* stick = variableJoystick.Get())
        direction = stick->Direction();
    else
        Missing("no joystick; the tornado stands still");
    if (Engine::NavMeshAgent* a = agent.Get()) a->SetVelocity({direction.x * speed, 0, direction.y * speed});
    position_ = GroundPlane(GetNode()->Position());
}

// Switches to the vehicle after the current one in listCar. With three vehicles, index 1 leads to
// index 2, and index 2 returns because 2 > 1. If none matches, index stays -1 and the first
// vehicle is taken; an empty list returns, as -1 > -2.
void Tornado::MktUpdate() {
    int index = -1;
    for (size_t i = 0; i < listCar.size(); ++i) {
        if (CarController* car = listCar[i].Get(); car != nullptr && car->typeCar == typeCar) {
            index = static_cast<int>(i);
            break;
        }
    }
    const int count = static_cast<int>(listCar.size());
    if (index > count - 2) return;
    CarController* next = listCar[static_cast<size_t>(index + 1)].Get();
    if (next == nullptr) {
        Missing("a vehicle of the list was destroyed");
        return;
    }
    for (const auto& car : listCar)
        if (car && car.Get() != next) car->GetNode()->SetActive(false);
    next->GetNode()->SetActive(true);
    // Has to follow the switch: Land and PlaceInTrunk treat the Hole type differently, and
    // ThrowVehicle looks for the shown vehicle by this value.
    typeCar = next->typeCar;
    // The load and the flights move with the switch: the hidden vehicle's spinners and trunk
    // would carry them out of sight.
    UseVehicle(*next);
}

// ---------------------------------------------------------------------------------------------
// Statistics

void Tornado::UpdateCapacity() {
    const DataConfig& config = dataConfig();
    Profile* profile = Profile::Instance();
    const int level = profile ? profile->LevelCapacity() : 1;
    const int c0 = config.capacity;
    // Wide arithmetic: an edited save or tuning file must not wrap the capacity round.
    const long long grown =
        static_cast<long long>(Engine::RoundToInt(config.percentUpdateCapacity * static_cast<float>(c0))) *
        (static_cast<long long>(level) - 1);
    // The product is clamped to the int range before the narrowing cast, and the sum saturates as
    // well, so extreme values stop at the limits.
    capacity = Engine::SaturatingAdd(c0, static_cast<int>(std::clamp<long long>(grown, INT_MIN, INT_MAX)));
    Engine::Log::Info(Engine::Str("Tornado capacity: ", capacity));
}

// The flight time falls in a straight line with the level: start 1 s, share 0.1 and level 4 give 1
// - 0.1 * 3 = 0.7 s. High levels can bring it to zero or below, which SuckFragment handles by
// landing the object at once.
void Tornado::UpdatePower() {
    const DataConfig& config = dataConfig();
    Profile* profile = Profile::Instance();
    const int level = profile ? profile->LevelPower() : 1;
    timeSuck = config.startTimeSuck -
               config.percentUpdatePower * static_cast<float>(level - 1) * config.startTimeSuck;
    Engine::Log::Info(Engine::Str("Tornado suck time: ", timeSuck));
    ShowPower();
}

// The radius grows by a fixed share of the start value per level: start 2, share 0.25 and level 3
// give 2 + 0.25 * 2 * 2 = 3. The pull reaches twice as far as the capture, here 6.
void Tornado::UpdateRange() {
    const DataConfig& config = dataConfig();
    Profile* profile = Profile::Instance();
    const int level = profile ? profile->LevelRange() : 1;
    destroyRadius =
        config.startRange + config.percentUpdateRange * static_cast<float>(level - 1) * config.startRange;
    suckRadius = 2 * destroyRadius;
    Engine::Log::Info(Engine::Str("Tornado destroy radius: ", destroyRadius, ", suck radius: ", suckRadius));
    ShowRange();
}

// ---------------------------------------------------------------------------------------------
// Suction

void Tornado::Suck() {
    Level* level = CurrentLevel();
    if (level == nullptr) return;
    // A flight of no length lands at once, so a bomb can end the level inside this pass.
    // The trunk may fill in the middle of the pass (one break can free dozens of pieces at once):
    // from then on nothing more is captured, as if the pass had not run, so the load never
    // exceeds the room. What is left lies loose until the trunk has been unloaded.
    level->DoFrame();
    if (finished || TrunkFull()) return;
    SuckBombs();
    if (finished || TrunkFull()) return;
    SuckStickman();
    if (finished || TrunkFull()) return;

    auto& loose = level->BrokenFragments();
    for (auto it = loose.begin(); it != loose.end() && !TrunkFull();) {
        // Taken before any erase, so the walk can go on once the current entry is gone. This needs
        // a container whose other iterators survive an erase, and nothing called in the loop may
        // remove the following entry.
        const auto next = std::next(it);
        Fragment* piece = it->Get();
        if (piece == nullptr) {
            loose.erase(it);
            it = next;
            continue;
        }
        const Vec2 toTornado = position_ - piece->Position();
        const float d = toTornado.Length();
        const float r = piece->Radius();
        // Both rings are widened by the piece's own radius. With radius 0.2, destroyRadius 3 and
        // suckRadius 6, a piece is captured up to 3.2 and pulled up to 6.2. Farther ones are left
        // alone until the list is down to AutoWinFragmentCount entries; then the rest is pulled
        // from any distance, so stragglers need not be hunted down.
        if (d <= r + destroyRadius) {
            loose.erase(it);
            SuckFragment(piece);
        } else if (d <= r + suckRadius || loose.size() <= static_cast<size_t>(Config::AutoWinFragmentCount)) {
            const Vec2 n = toTornado.Normalized();
            // The direction is normalized, so the pull is equally strong at any distance, and it
            // acts along the ground only.
            if (Engine::Rigidbody* b = piece->Body()) b->AddForce({n.x * PULL_FORCE, 0, n.y * PULL_FORCE});
        }
        it = next;
    }
}

// Sorts each bomb by ground distance. At radius 0.5 it is captured below 1.1, alerted from there
// to below 1.7, and set back to normal beyond that, so a bomb the tornado moves away from stops
// its alert.
void Tornado::SuckBombs() {
    Level* level = CurrentLevel();
    if (level == nullptr) return;
    auto& bombs = level->Bombs();
    for (auto it = bombs.begin(); it != bombs.end() && !TrunkFull();) {
        const auto next = std::next(it);
        Bomb* bomb = it->Get();
        if (bomb == nullptr) {
            bombs.erase(it);
            it = next;
            continue;
        }
        const float d = Vec2::Distance(position_, bomb->Position());
        const float r = bomb->Radius();
        if (d < r + BOMB_CAPTURE) {
            // Off the list before the flight, so that BreakBoard, which Die runs, does not
            // activate the bomb that has just been swallowed.
            bombs.erase(it);
            Engine::Handle<Tornado> self(this);
            // The two-argument form leaves the level's fragment counts alone, but the bomb still
            // takes a place in the trunk. The level is lost when the flight lands, not at the
            // capture; the handle covers a tornado destroyed in between.
            SuckFragment(bomb, [self] {
                if (Tornado* t = self.Get()) t->Die();
            });
        } else if (d < r + BOMB_ALERT) {
            bomb->Alert();
        } else {
            bomb->Normal();
        }
        it = next;
    }
}

// Captures every stickman in reach while there is room. The last one may complete the level, so
// its landing also checks for the win.
void Tornado::SuckStickman() {
    Gameplay* gameplay = Gameplay::Instance();
    Level* level = gameplay ? gameplay->Level() : nullptr;
    if (level == nullptr) return;
    auto& stickmen = level->Stickmans();
    for (auto it = stickmen.begin(); it != stickmen.end() && !TrunkFull();) {
        const auto next = std::next(it);
        Stickman* stickman = it->Get();
        if (stickman == nullptr) {
            stickmen.erase(it);
            it = next;
            continue;
        }
        if (Vec2::Distance(position_, stickman->Position()) < stickman->Radius() + STICKMAN_CAPTURE) {
            // Counted here because the two-argument SuckFragment used below does not touch the
            // level's counts.
            level->SetSuckedFragmentCount(level->SuckedFragmentCount() + 1);
            gameplay->UpdateProgress();
            // Out of the list before the flight: a flight of no length lands at once, and its
            // win check must already see this stickman gone.
            stickmen.erase(it);
            Engine::Handle<Vorn::Level> levelHandle(level);
            Engine::Handle<Tornado> self(this);
            SuckFragment(stickman, [levelHandle, self] {
                // Runs when the flight lands. The level is won when the sucked count has reached
                // the fragment count and no stickman is left; otherwise the landing has no further
                // effect.
                Vorn::Level* l = levelHandle.Get();
                if (l == nullptr || l->SuckedFragmentCount() < l->FragmentCount() || !l->Stickmans().empty())
                    return;
                if (Tornado* t = self.Get()) ControllerTornado(t)->Win();
            });
            // Makes the figure leave its agent for good; otherwise it would go on steering itself
            // while the funnel carries it.
            stickman->Die();
        }
        it = next;
    }
}

// Decides what becomes of a piece that has just come off: near pieces go straight into the funnel,
// others are activated and put on the level's loose list, where Suck pulls or captures them on
// later passes.
void Tornado::BreakFragment(Fragment* fragment) {
    if (fragment == nullptr) return;
    const float d = Vec2::Distance(position_, fragment->Position());
    // A full trunk takes nothing in: a close piece breaks off loose like a far one.
    if (d <= fragment->Radius() + Config::DestroyRadius && !TrunkFull()) {
        SuckFragment(fragment);
        return;
    }
    fragment->Activate();
    if (Level* level = CurrentLevel()) level->BrokenFragments().emplace_back(fragment);
    Gameplay* gameplay = Gameplay::Instance();
    if (Engine::Node* group = gameplay ? gameplay->BrokenGroup() : nullptr)
        fragment->GetNode()->SetParent(group, true);
    else
        Missing("the gameplay controller has no broken-pieces node; loose pieces stay where they were");
}

// The counted capture, for pieces that make up the level's progress. It updates the counts, the
// next-level zone, the progress display and the sound, then hands the flight itself to the
// overload with a callback.
void Tornado::SuckFragment(Fragment* fragment) {
    if (fragment == nullptr) return;
    Gameplay* gameplay = Gameplay::Instance();
    Level* level = gameplay ? gameplay->Level() : nullptr;
    if (!finished && level != nullptr) {
        level->SetSuckedFragmentCount(level->SuckedFragmentCount() + 1);
        // The next-level zone opens before everything is gone: with percentWin 0.8 and 250
        // fragments, at 200 sucked. Remaining stickmen keep it shut however many pieces are in.
        const int share = Engine::RoundToInt(percentWin() * static_cast<float>(level->FragmentCount()));
        if (level->SuckedFragmentCount() >= share && level->Stickmans().empty()) {
            if (NextLevel* next = level->nextLevel.Get())
                next->GetNode()->SetActive(true);
            else
                Missing("the level has no next-level zone to show");
        }
    }
    if (gameplay != nullptr) gameplay->UpdateProgress();
    // Unscaled time keeps the sound's rate limit in real seconds, whatever the game's time scale
    // is.
    if (!finished) whoosh_.Captured(Engine::Time::UnscaledTime());
    Engine::Handle<Tornado> self(this);
    Engine::Handle<Vorn::Level> levelHandle(level);
    // The sucked count rises at the capture and the destroyed count at the landing, so the second
    // lags behind by the pieces in flight. Landings after the level has ended no longer count.
    SuckFragment(fragment, [self, levelHandle] {
        Tornado* t = self.Get();
        Vorn::Level* l = levelHandle.Get();
        if (t != nullptr && l != nullptr && !t->finished)
            l->SetDestroyedFragmentCount(l->DestroyedFragmentCount() + 1);
    });
}

// Picks evenly among the spinner nodes that still exist. The list must not be empty when the
// distribution is built, since size() - 1 would wrap round; the fallback above it covers that
// case.
Engine::Node* Tornado::RandomSpinner() {
    std::vector<Engine::Node*> live;
    for (const auto& s : spinners)
        if (Engine::Node* n = s.Get()) live.push_back(n);
    if (live.empty()) {
        Missing("no spinner nodes; objects fly into the tornado's own node");
        return GetNode();
    }
    std::uniform_int_distribution<size_t> pick(0, live.size() - 1);
    return live[pick(rng_)];
}

void Tornado::SuckFragment(Fragment* fragment, std::function<void()> onDestroyed) {
    if (fragment == nullptr) return;
    // The place is reserved at take-off rather than at landing. Otherwise one pass could launch
    // more objects than the trunk has room for, because TrunkFull would not see those under way.
    ++currentCapacity;
    Engine::Node* object = fragment->GetNode();
    // As a child of the spinner the object takes part in its turning while it moves towards the
    // spinner's local origin. It starts at height destroyRadius in that space, up to 1.5 to either
    // side in x and z, so that objects do not share one path.
    object->SetParent(RandomSpinner(), true);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    const float x = spread(rng_);
    const float z = spread(rng_);
    object->SetLocalPosition({x, destroyRadius, z});
    fragment->Deactivate();

    const float duration = timeSuck * multiplyPower;
    // Written as a negation so that a duration that is not a number also lands at once instead of
    // reaching the tweens.
    if (!(duration > 0)) {
        // No flight time left at this power level: the object arrives at once.
        object->SetLocalPosition({});
        object->SetLocalScale({});
        Land(object, onDestroyed);
        return;
    }
    Engine::Tweens::LocalMove(object, {}, duration);
    Engine::Handle<Tornado> self(this);
    Engine::Handle<Engine::Node> target(object);
    // The move and the shrink take the same time, and the shrink alone carries the landing, so
    // Land runs once per flight. If the tornado or the object is gone by then, neither Land nor
    // the callback runs.
    Engine::Tweens::Scale(object, {}, duration)
        ->OnComplete([self, target, onDestroyed = std::move(onDestroyed)] {
            Tornado* t = self.Get();
            Engine::Node* n = target.Get();
            if (t != nullptr && n != nullptr) t->Land(n, onDestroyed);
        });
}

// Ends a flight. The object gets its trunk parent first, because PlaceInTrunk sets positions in
// the parent's space, and its index is its place in goInTrunk. The callback comes last: it may end
// the level through Die or Win, and by then the object is fully stowed.
void Tornado::Land(Engine::Node* object, const std::function<void()>& onDestroyed) {
    if (typeCar == TypeCar::Hole) object->SetActive(false);
    if (Engine::Node* box = trunk.Get())
        object->SetParent(box, true);
    else
        Missing("no trunk node; carried objects stay in the funnel");
    goInTrunk.emplace_back(object);
    PlaceInTrunk(object, static_cast<int>(goInTrunk.size()) - 1);
    if (onDestroyed) onDestroyed();
}

void Tornado::PlaceInTrunk(Engine::Node* object, int k) {
    // The spinner has turned the object and the flight has shrunk it to nothing, so both are set
    // afresh here.
    object->SetLocalRotation(Engine::Quat::Identity());
    object->SetLocalScale({scaleFragment, scaleFragment, scaleFragment});
    if (row < 1 || collumb < 1)
        Missing("the trunk grid has no rows or no columns; one place per layer is used");
    // With 3 rows of 4 columns, object 17 goes to layer 1, and the remaining 5 to row 1, column 1.
    const StackSlot at = SlotOf(k, row, collumb);
    const float s = scaleFragment;
    // Columns run from the low x side, layers upwards, and rows from the high z side backwards.
    // Half a piece is added at each edge so that its face, not its centre, meets the trunk's
    // border: with a piece of 0.2 and a width of 1 the first column lies at -0.4 and the next at
    // -0.2.
    object->SetLocalPosition({s / 2 - currentScaleX / 2 + TRUNK_PITCH * static_cast<float>(at.column),
                              s / 2 + TRUNK_PITCH * static_cast<float>(at.layer),
                              currentScaleZ / 2 - s / 2 - TRUNK_PITCH * static_cast<float>(at.row)});
    // The heap is capped: the layers above it ride hidden until they are unloaded (last in, first
    // out, so the shown heap stays whole while the hidden top is sold).
    object->SetActive(typeCar != TypeCar::Hole && (heapLayers_ <= 0 || at.layer < heapLayers_));
}

// ---------------------------------------------------------------------------------------------
// Trigger zones

bool Tornado::FirstInStep(int zone) {
    Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Current();
    const uint64_t step = physics ? physics->StepCount() : Engine::Time::FrameCount();
    if (zoneStep_[zone] == step) return false;
    zoneStep_[zone] = step;
    return true;
}

// Money and the upgrade zone act once on entry, while selling and the next-level countdown go on
// for as long as the tornado stays, and are therefore handled in OnTriggerStay.
void Tornado::OnTriggerEnter(Engine::Collider& other) {
    if (other.CompareTag("Money")) {
        CollectMoney(other);
    } else if (other.CompareTag("Upgrade")) {
        EnterUpgradeZone(other);
    }
}

void Tornado::OnTriggerStay(Engine::Collider& other) {
    if (other.CompareTag("Sell")) {
        if (FirstInStep(ZONE_SELL)) Sell();
    } else if (other.CompareTag("Next")) {
        if (FirstInStep(ZONE_NEXT)) NextZone();
    }
}

// Leaving the upgrade zone closes the upgrade screen; nothing else happens on leaving a zone.
void Tornado::OnTriggerExit(Engine::Collider& other) {
    if (other.CompareTag("Upgrade")) LeaveUpgradeZone(other);
}

// Unloads one object per call, taken from the top of the heap. OnTriggerStay calls it once per
// physics step, so the trunk empties piece by piece while the tornado stands in the zone.
void Tornado::Sell() {
    // Destroyed objects cannot be sold; they leave the trunk and its count.
    while (!goInTrunk.empty() && !goInTrunk.back()) {
        goInTrunk.pop_back();
        --currentCapacity;
    }
    if (goInTrunk.empty()) return;
    SellMachine* machine = sellMachine.Get();
    if (machine == nullptr || !machine->machine || !machine->endPos) {
        Missing("the sell machine has no machine or end node; nothing is unloaded");
        return;
    }
    // The notices go as soon as one object leaves. If the trunk is still full, Frame shows them
    // again on the next tick.
    Show(fullArrow, false);
    Show(fullWarning, false);
    if (upgradeArrowHeld_) {
        upgradeArrowHeld_ = false;
        Show(upgradeArrow, true);
    }
    Engine::Node* object = goInTrunk.back().Get();
    // The room is free from the start of the jump, so suction can resume before the object reaches
    // the machine.
    --currentCapacity;
    // Objects above the heap's cap, and all those carried by the Hole, ride hidden and must be
    // shown for the jump.
    object->SetActive(true);
    object->SetParent(machine->machine.Get(), true);
    Engine::Handle<SellMachine> machineHandle(machine);
    Engine::Handle<Engine::Node> target(object);
    Engine::Tweens::Jump(object, machine->endPos->Position(), 0.01f, 1, 0.1f)
        ->OnComplete([machineHandle, target] {
            if (Engine::Node* n = target.Get()) n->SetActive(false);
            // Tested apart from the object, so the sale still pays if the object was destroyed
            // during its jump.
            if (SellMachine* m = machineHandle.Get()) {
                ++m->incomeGood;
                SessionStats::Count(&SessionStats::objectsSold);
                m->BornMoney();
            }
        });
    // The count is what is in the trunk or on its way there: objects still flying in stay counted
    // when the trunk empties, and are sold once they have landed.
    goInTrunk.pop_back();
}

void Tornado::CollectMoney(Engine::Collider& billCollider) {
    Engine::Node* bill = billCollider.GetNode();
    // Several colliders of the tornado may touch the same bill in one step; it pays once.
    if (bill == nullptr || !bill->ActiveInHierarchy()) return;
    // What one bill pays, rounded to whole coins: 4 coins at a multiplier of 1.5 make 6. The
    // balance saturates instead of wrapping.
    const int amount =
        Engine::RoundToInt(multiplySell * static_cast<float>(dataConfig().coinPerMoneyCollect));
    if (Profile* profile = Profile::Instance())
        profile->SetCoinAmount(Engine::SaturatingAdd(profile->CoinAmount(), amount));
    SessionStats::Count(&SessionStats::billsCollected);
    SessionStats::Count(&SessionStats::coinsEarned, amount);
    // This is what makes the test at the top refuse a second collider, so it must happen within
    // the same call as the payment.
    bill->SetActive(false);
    if (SellMachine* machine = sellMachine.Get()) machine->RemoveMoney(bill);
    // While the full-trunk arrow shows, the upgrade arrow is kept back and Sell shows it later, so
    // the two do not point in different directions at once.
    const Engine::Node* full = fullArrow.Get();
    if (full != nullptr && full->ActiveSelf())
        upgradeArrowHeld_ = true;
    else
        Show(upgradeArrow, true);
    EffectTextMoney(amount);
}

void Tornado::EffectTextMoney(int amount) {
    const auto& layout = dataConfig().effectTextTemplate;
    if (!layout) {
        Missing("the tuning record has no effectTextTemplate; no money text is shown");
        return;
    }
    Engine::Node* parent = effectTextParent.Get();
    if (parent == nullptr) {
        Missing("no effectTextParent; money texts appear on the tornado's node");
        parent = GetNode();
    }
    Engine::Node* text = Engine::Instantiate(*layout, parent);
    if (text == nullptr) return;
    text->SetLocalPosition({});
    text->SetLocalEulerAngles({0, 180, 0});
    if (EffectText* effect = text->GetComponentInChildren<EffectText>(true))
        effect->PlayEffect(amount);
    else
        Missing("the money text template has no EffectText");
}

// Runs once per physics step inside the zone, so the time spent there adds up. Leaving pauses the
// countdown, since OnTriggerExit does not put it back. Win can be called again without harm, as it
// returns once finished is set.
void Tornado::NextZone() {
    timer -= Engine::FIXED_DELTA_TIME;
    if (timer < 0) ControllerTornado(this)->Win();
}

// ---------------------------------------------------------------------------------------------
// End of the level

void Tornado::Halt() {
    // The steering stops with the level: the agent would keep the joystick's last velocity.
    if (Engine::Rigidbody* b = body.Get()) b->SetVelocity({});
    if (Engine::NavMeshAgent* a = agent.Get()) a->SetVelocity({});
    // No upgrades once the level has ended, and no notice that asks for play.
    CloseUpgrade();
    Show(fullWarning, false);
    Show(fullArrow, false);
    Show(upgradeArrow, false);
}

// Win and Die share the finished flag, so the first to run decides the level and the other
// returns. The win screen is requested here, while the controller's own Win waits for the end of
// the board show.
void Tornado::Win() {
    if (finished) return;
    Halt();
    finished = true;
    Engine::Log::Info(Engine::Str("Tornado: level won at (", position_.x, ", ", position_.y, ")"));
    if (Gameplay* gameplay = Gameplay::Instance()) gameplay->ShowWin();
    SuckBoard();
}

// Swaps the board's single mesh for its separate pieces. The parent of the first live piece is
// switched on for all of them, so the pieces need a common parent. Destroyed pieces are left out
// of the result.
std::vector<Fragment*> Tornado::UncoverBoard(Gameplay& gameplay) {
    if (Engine::MeshRenderer* board = gameplay.Board()) board->GetNode()->SetActive(false);
    std::vector<Fragment*> pieces;
    for (const auto& h : gameplay.BoardFragments())
        if (Fragment* piece = h.Get()) pieces.push_back(piece);
    if (!pieces.empty() && pieces.front()->GetNode()->Parent() != nullptr)
        pieces.front()->GetNode()->Parent()->SetActive(true);
    return pieces;
}

void Tornado::SuckBoard() {
    Gameplay* gameplay = Gameplay::Instance();
    if (gameplay == nullptr) return;
    const std::vector<Fragment*> pieces = UncoverBoard(*gameplay);

    Engine::Handle<Tornado> self(this);
    Engine::Handle<Gameplay> controller(gameplay);
    // The closing step of the show. It is copied into callbacks that run long after this method
    // has returned, hence handles instead of plain pointers.
    auto done = [self, controller] {
        if (Tornado* t = self.Get()) t->Vanish();
        if (Gameplay* g = controller.Get()) g->Win();
    };
    if (pieces.empty()) {
        Missing("the gameplay controller has no board pieces; the level ends without the board show");
        done();
    } else {
        // Shared by all the callbacks, as a local counter would be gone before they run. With
        // three pieces the third to vanish calls done, which works because each piece reports
        // exactly once.
        auto vanished = std::make_shared<size_t>(0);
        const size_t total = pieces.size();
        for (Fragment* piece : pieces) {
            Suck(piece, [vanished, total, done] {
                if (++*vanished == total) done();
            });
        }
    }

    // Bombs and obstacles left over are cleared away beside the show. They are not part of the
    // count, so the end of the level does not wait for them.
    if (Level* level = gameplay->Level()) {
        for (const auto& h : level->Bombs()) {
            Bomb* bomb = h.Get();
            if (bomb == nullptr) continue;
            Engine::Handle<Engine::Node> node(bomb->GetNode());
            Engine::Tweens::Scale(bomb->GetNode(), {}, 1)->OnComplete([node] {
                if (Engine::Node* n = node.Get()) n->SetActive(false);
            });
        }
        for (const auto& h : level->Obstacles())
            if (Obstacle* obstacle = h.Get()) Suck(obstacle, nullptr);
    }
}

// The flight of the end show, which goes neither through the trunk nor through the level's counts.
// The wait grows with distance, so the board lifts off from the tornado outwards: a piece 8 units
// away starts after 1 s and has vanished after 2 s. onVanished may be null, as it is for
// obstacles.
void Tornado::Suck(Fragment* fragment, std::function<void()> onVanished) {
    fragment->Deactivate();
    const float d = Vec2::Distance(position_, fragment->Position());
    Engine::Handle<Tornado> self(this);
    Engine::Handle<Engine::Node> target(fragment->GetNode());
    Engine::Tweens::DelayedCall(
        d * 0.125f,
        [self, target, onVanished = std::move(onVanished)] {
            Tornado* t = self.Get();
            Engine::Node* n = target.Get();
            if (t == nullptr || n == nullptr) {
                // A piece destroyed meanwhile still counts as gone, so the show can end.
                if (onVanished) onVanished();
                return;
            }
            n->SetParent(t->RandomSpinner(), true);
            std::uniform_real_distribution<float> side(0.0f, 0.5f);
            std::uniform_real_distribution<float> rise(1.0f, 3.0f);
            // Read after the change of parent, so the height is in the spinner's space, like the
            // target of the move below.
            const Vec3 p = n->LocalPosition();
            const float x = side(t->rng_);
            const float z = side(t->rng_);
            const float h = rise(t->rng_);
            Engine::Tweens::LocalMove(n, {x, p.y + h, z}, 1)->SetEase(Engine::Ease::InQuad);
            Engine::Tweens::Scale(n, {}, 1)->SetEase(Engine::Ease::InQuad).OnComplete([target, onVanished] {
                if (Engine::Node* node = target.Get()) node->SetActive(false);
                if (onVanished) onVanished();
            });
        },
        true);
}

// InBack makes each node swell slightly before it shrinks away. Null nodes are skipped, as the
// effect handles may be empty.
void Tornado::Vanish() {
    auto shrink = [](Engine::Node* node) {
        if (node != nullptr) Engine::Tweens::Scale(node, {}, 0.4f)->SetEase(Engine::Ease::InBack);
    };
    shrink(GetNode());
    for (const auto& n : fx1)
        shrink(n.Get());
    for (const auto& n : fx2)
        shrink(n.Get());
    shrink(fx.Get());
}

void Tornado::Die() {
    if (finished) return;
    // Set before anything else: pieces captured from here on no longer count, and a Win or a
    // second Die set off by the steps below returns at once.
    finished = true;
    Halt();
    Engine::Log::Info("Tornado: level lost");
    Gameplay* gameplay = Gameplay::Instance();
    if (gameplay != nullptr) {
        if (Engine::Camera* camera = gameplay->Camera())
            CameraShake::Of(*camera->GetNode()).Shake(1, 0.5f, 10, 90);
        if (Level* level = gameplay->Level()) level->Interact(position_, DEATH_BREAK_RADIUS);
    }
    BreakBoard();
    // Has to come before Vanish, which scales the tornado's node, and whatever still hangs under
    // it, down to nothing.
    ThrowVehicle();
    if (gameplay != nullptr) {
        gameplay->ShowLose();
        gameplay->Lose();
    }
    Vanish();
    // Out from under the tornado, which shrinks away, so the explosion stays at full size.
    if (Engine::Node* effect = bombEffect.Get()) Detonate(*effect, GetNode()->Parent());
}

// Looks for the vehicle that is listed, matches typeCar and is switched on; hidden ones are passed
// over. Without one there is nothing to throw and the rest of the defeat goes on.
void Tornado::ThrowVehicle() {
    CarController* car = nullptr;
    for (const auto& h : listCar)
        if (CarController* c = h.Get(); c != nullptr && c->typeCar == typeCar && c->GetNode()->ActiveSelf())
            car = c;
    if (car == nullptr) return;
    Gameplay* gameplay = Gameplay::Instance();
    const Engine::MeshRenderer* board = gameplay ? gameplay->Board() : nullptr;
    // Filled from the board's bounds on the ground plus its top height. It is handed on only if
    // there is a board; otherwise the landing is worked out with a null rectangle.
    GroundRect rect;
    if (board != nullptr) {
        const Engine::Bounds box = board->WorldBounds();
        rect = {box.Min().x, box.Max().x, box.Min().z, box.Max().z, box.Max().y};
    }
    // Towards the camera's side of the tornado, so that the funnel and the smoke do not hide it.
    const float angle = std::uniform_real_distribution<float>(230.0f, 310.0f)(rng_) * 3.14159265f / 180.0f;
    const VehicleThrow spec;
    Engine::Node* vehicle = car->GetNode();
    ThrowNode(*vehicle, GetNode()->Parent(),
              ThrowLanding(vehicle->Position(), angle, spec, board ? &rect : nullptr), spec);
}

// The losing counterpart of SuckBoard: pieces within BOARD_BLOW_RADIUS are activated and thrown
// off, the others stay lying as they are.
void Tornado::BreakBoard() {
    Gameplay* gameplay = Gameplay::Instance();
    if (gameplay == nullptr) return;
    const std::vector<Fragment*> pieces = UncoverBoard(*gameplay);
    for (Fragment* piece : pieces) {
        const Vec2 away = piece->Position() - position_;
        if (away.Length() > BOARD_BLOW_RADIUS) continue;
        piece->Activate();
        const Vec2 n = away.Normalized();
        // Outwards along the ground and upwards at once. The direction is normalized, so a piece
        // close by gets the same push as one at the edge of the radius.
        if (Engine::Rigidbody* b = piece->Body()) b->AddForce({100 * n.x, 80, 100 * n.y});
    }
    if (pieces.empty()) Missing("the gameplay controller has no board pieces to blow off");
    if (Level* level = gameplay->Level())
        for (const auto& h : level->Bombs())
            if (Bomb* bomb = h.Get()) bomb->Activate();
}

} // namespace Vorn
