#include "app/vorn/Autoplay.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/gameplay/Bomb.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/Obstacle.h"
#include "game/gameplay/SellMachine.h"
#include "game/gameplay/Stickman.h"
#include "game/gameplay/Tornado.h"
#include "game/scenes/SceneManager.h"
#include "game/voxel/Level.h"
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VornApp {

namespace {

/// Whether the level's captures have reached the share that shows the next-level zone.
bool WinShareTaken(Vorn::Level& level) {
    const float share =
        Vorn::Gameplay::CurrentTuning().percentWin * static_cast<float>(level.FragmentCount());
    return level.SuckedFragmentCount() >= Engine::RoundToInt(share);
}

/// The bot's own finger, far from the ids a mouse or a real touch screen uses.
constexpr int FINGER = 9;

Engine::Vec2 Ground(const Engine::Node* n) {
    return {n->Position().x, n->Position().z};
}

float Distance(Engine::Vec2 a, Engine::Vec2 b) {
    return (a - b).Length();
}

Engine::Vec2 ScreenSize() {
    return {static_cast<float>(std::max(1, Engine::Screen::Width())),
            static_cast<float>(std::max(1, Engine::Screen::Height()))};
}

} // namespace

void Autoplay::Tap(Engine::Vec2 screen) {
    auto* input = Engine::InputSystem::Current();
    if (input == nullptr) return;
    Release();
    input->FingerDown(FINGER, screen);
    input->FingerUp(FINGER, screen);
}

void Autoplay::PressBack() {
    auto* input = Engine::InputSystem::Current();
    if (input == nullptr) return;
    Release();
    input->KeyDown(Engine::Key::Escape);
    input->KeyUp(Engine::Key::Escape);
}

bool Autoplay::PopupShown() {
    const Vorn::SceneManager* scenes = Vorn::SceneManager::Instance();
    if (scenes == nullptr) return false;
    for (const auto& popup : scenes->VisiblePopups())
        if (popup) return true;
    return false;
}

void Autoplay::Steer(Engine::Vec2 direction) {
    auto* input = Engine::InputSystem::Current();
    if (input == nullptr) return;
    const Engine::Vec2 size = ScreenSize();
    if (!fingerDown_) {
        // A thumb's place: in the middle, below the home screen's caption and above its buttons,
        // so a press while the home screen fades out lands on nothing of it.
        anchor_ = {size.x * 0.5f, size.y * 0.4f};
        input->FingerDown(FINGER, anchor_);
        fingerDown_ = true;
        framesHeld_ = 0;
        return;
    }
    ++framesHeld_;
    const float len = direction.Length();
    const Engine::Vec2 d = len > 1e-4f ? direction / len : Engine::Vec2{};
    // Well past the knob's travel: the joystick reads a full push in that direction.
    const float reach = std::min(size.x, size.y) * 0.2f;
    input->FingerMove(FINGER, anchor_ + d * reach);
}

void Autoplay::Release() {
    if (!fingerDown_) return;
    if (auto* input = Engine::InputSystem::Current()) input->FingerUp(FINGER, anchor_);
    fingerDown_ = false;
}

bool Autoplay::NearBomb(Vorn::Gameplay& gameplay, Engine::Vec2 p) const {
    Vorn::Level* level = gameplay.Level();
    if (level == nullptr) return false;
    for (const auto& b : level->Bombs()) {
        const Vorn::Bomb* bomb = b.Get();
        if (bomb == nullptr || !bomb->GetNode()->ActiveInHierarchy()) continue;
        if (Distance(bomb->Position(), p) < bomb->Radius() + BOMB_CLEARANCE) return true;
    }
    return false;
}

Engine::Vec2 Autoplay::AvoidBombs(Vorn::Gameplay& gameplay, Engine::Vec2 from, Engine::Vec2 direction) const {
    Vorn::Level* level = gameplay.Level();
    if (level == nullptr) return direction;
    Engine::Vec2 d = direction;
    // Too close already (inside the blinking range): get away first, whatever the goal.
    for (const auto& b : level->Bombs()) {
        const Vorn::Bomb* bomb = b.Get();
        if (bomb == nullptr || !bomb->GetNode()->ActiveInHierarchy()) continue;
        const Engine::Vec2 away = from - bomb->Position();
        const float dist = away.Length();
        if (dist < bomb->Radius() + 1.3f) return dist > 1e-4f ? away / dist : Engine::Vec2{1, 0};
    }
    for (const auto& b : level->Bombs()) {
        const Vorn::Bomb* bomb = b.Get();
        if (bomb == nullptr || !bomb->GetNode()->ActiveInHierarchy()) continue;
        const Engine::Vec2 away = from - bomb->Position();
        const float dist = away.Length();
        const float keep = bomb->Radius() + BOMB_CLEARANCE + 0.8f;
        if (dist >= keep || dist < 1e-4f) continue;
        const Engine::Vec2 n = away / dist;
        // Push away, and slide round the bomb rather than stopping in front of it.
        const Engine::Vec2 side{-n.y, n.x};
        const float sideSign = (side.x * direction.x + side.y * direction.y) >= 0 ? 1.0f : -1.0f;
        const float w = (keep - dist) / keep * 3.0f;
        d = d + n * w + side * (sideSign * w);
    }
    return d;
}

bool Autoplay::ChooseGoal(Vorn::Gameplay& gameplay, Vorn::Tornado& tornado) {
    Vorn::Level* level = gameplay.Level();
    const Engine::Vec2 at = tornado.Position();
    Vorn::SellMachine* machine = tornado.sellMachine.Get();

    // Unload while the trunk is full, and until it is empty once unloading has started. A hunt
    // for the last stickmen starts with a trunk mostly empty: a full one takes nothing in, and the
    // pieces on the way fill it.
    const bool selling = aim_ == Aim::Sell && !tornado.goInTrunk.empty();
    const bool hunting = level != nullptr && !level->Stickmans().empty() && WinShareTaken(*level);
    const float room = tornado.multiplyCap * static_cast<float>(tornado.capacity);
    const bool loaded = hunting && static_cast<float>(tornado.currentCapacity) >= HUNT_LOAD * room;
    // The load goes with the level once it is won: with the next-level zone open, sell first
    // whatever makes at least one bill (a trunk bigger than the win share never fills).
    const Engine::Node* zone = level != nullptr && level->nextLevel ? level->nextLevel->GetNode() : nullptr;
    const bool cashIn =
        zone != nullptr && zone->ActiveInHierarchy() &&
        static_cast<int>(tornado.goInTrunk.size()) >= std::max(1, machine ? machine->ratio() : 1);
    if (machine != nullptr && (tornado.TrunkFull() || selling || loaded || cashIn)) {
        if (Engine::Node* spot = machine->sellPos.Get()) {
            goal_ = Ground(spot);
            aim_ = Aim::Sell;
            return true;
        }
    }
    // Bills on the stack: pick them up, nearest first.
    if (machine != nullptr) {
        float best = std::numeric_limits<float>::max();
        for (const auto& b : machine->listMoney) {
            const Engine::Node* bill = b.Get();
            if (bill == nullptr || !bill->ActiveInHierarchy() || Dropped(Ground(bill), true)) continue;
            const float d = Distance(Ground(bill), at);
            if (d < best) {
                best = d;
                goal_ = Ground(bill);
            }
        }
        if (best < std::numeric_limits<float>::max()) {
            aim_ = Aim::Bill;
            return true;
        }
    }
    if (ChooseUpgrade(tornado, Engine::Time::UnscaledTime())) return true;
    if (level == nullptr) return false;
    if (Engine::Node* next = level->nextLevel ? level->nextLevel->GetNode() : nullptr;
        next && next->ActiveInHierarchy() && !Dropped(Ground(next))) {
        goal_ = Ground(next);
        aim_ = Aim::Next;
        return true;
    }

    // Otherwise the nearest thing to take: a stickman, a loose piece, or what is left of a shape.
    float best = std::numeric_limits<float>::max();
    auto consider = [&](Engine::Vec2 p, Aim aim, float bias) {
        const float d = Distance(p, at) + bias;
        if (d >= best || NearBomb(gameplay, p) || Dropped(p)) return; // tests only for a better one
        best = d;
        goal_ = p;
        aim_ = aim;
    };
    for (const auto& s : level->Stickmans())
        if (const Vorn::Stickman* man = s.Get(); man && man->GetNode()->ActiveInHierarchy())
            consider(man->Position(), Aim::Stickman, -STICKMAN_PREFERENCE);
    // With the win share taken the next-level zone waits for the last stickman: hunt them down
    // rather than clear more of the level (a stickman by a bomb waits until it wanders off).
    if (aim_ == Aim::Stickman && best < std::numeric_limits<float>::max() && WinShareTaken(*level))
        return true;
    for (const auto& f : level->BrokenFragments())
        if (const Vorn::Fragment* piece = f.Get(); piece && piece->GetNode()->ActiveInHierarchy())
            consider(piece->Position(), Aim::Piece, 0.0f);
    for (const auto& s : level->shapes) {
        const Vorn::Shape* shape = s.Get();
        if (shape == nullptr || shape->Finished()) continue;
        for (Engine::MeshRenderer* r : shape->GetNode()->GetComponentsInChildren<Engine::MeshRenderer>()) {
            // A broken block keeps its node but no longer draws: only what is still shown counts.
            if (!r->Enabled()) continue;
            const Engine::Vec3 c = r->WorldBounds().center;
            consider({c.x, c.z}, Aim::Piece, 0.0f);
        }
    }
    return best < std::numeric_limits<float>::max();
}

bool Autoplay::CloseAd(double now) {
    Platform::AdOverlay* ad = Platform::AdOverlay::Shown();
    Engine::Button* close = ad ? ad->CloseButton() : nullptr;
    if (close == nullptr || !close->GetNode()->ActiveInHierarchy()) {
        adSeen_ = -1;
        return false;
    }
    // Like a player: look at the ad for a moment (a rewarded one to the end of its countdown),
    // then press its close button.
    if (adSeen_ < 0) adSeen_ = now;
    adSinceTap_ = true;
    Release();
    // A rewarded video runs to the end of its countdown ("Reward in 12 s"), or it pays nothing.
    const bool counting = ad->CountdownText().rfind("Reward in", 0) == 0;
    if (!counting && now - adSeen_ >= AD_WATCH_SECONDS && now - lastTap_ >= TAP_INTERVAL) {
        lastTap_ = now;
        if (auto* rect = close->GetNode()->GetComponent<Engine::RectTransform>()) {
            const Engine::UiRect r = rect->ScreenRect();
            Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        }
    }
    return true;
}

bool Autoplay::Dropped(Engine::Vec2 p, bool bill) const {
    const double now = Engine::Time::UnscaledTime();
    for (const DroppedGoal& d : dropped_)
        if (d.until > now && d.bills == bill && (bill || Distance(d.at, p) < 0.3f)) return true;
    return false;
}

bool Autoplay::DropStaleGoal(double now) {
    // Unloading takes as long as the trunk is full, buying as long as the coins last (with a
    // pause of its own when a tap buys nothing); every other goal is taken within moments
    // once the tornado is there. One kept longer is out of reach (a bill above the tornado's
    // reach, a piece behind a wall): leave it for a while, longer each time, and go for the next.
    const bool same = aim_ == followedAim_ && (aim_ == Aim::Bill || Distance(goal_, followed_) <= 0.3f);
    if (aim_ == Aim::None || aim_ == Aim::Sell || aim_ == Aim::Upgrade || !same) {
        followed_ = goal_;
        followedAim_ = aim_;
        followedSince_ = now;
        return false;
    }
    if (now - followedSince_ < GOAL_TIMEOUT) return false;
    const bool bills = aim_ == Aim::Bill;
    auto known = std::find_if(dropped_.begin(), dropped_.end(), [&](const DroppedGoal& d) {
        return d.bills == bills && (bills || Distance(d.at, goal_) < 0.3f);
    });
    if (known == dropped_.end()) known = dropped_.insert(dropped_.end(), {goal_, bills, 0, 0});
    const double period = GOAL_DROPPED_FOR * static_cast<double>(1 << std::min(known->times, 5));
    known->until = now + period;
    ++known->times;
    Engine::Log::Info(Engine::Str("Autoplay: giving up on ", bills ? "the bills" : "the goal", " at (",
                                  goal_.x, ", ", goal_.y, ") for ", period, " s"));
    followedAim_ = Aim::None;
    return true;
}

void Autoplay::BeginFrame() {
    const double now = Engine::Time::UnscaledTime();
    record_.Frame();
    if (CloseAd(now)) return;
    Vorn::Gameplay* gameplay = Vorn::Gameplay::Instance();
    Vorn::Tornado* tornado = gameplay ? gameplay->TornadoComponent() : nullptr;
    if (gameplay == nullptr || tornado == nullptr || tornado->finished) {
        Release();
        aim_ = Aim::None;
        return;
    }
    if (gameplay != playedOn_.Get()) {
        // A new level (or a new try): what was out of reach on the last one says nothing here.
        playedOn_ = Engine::Handle<Vorn::Gameplay>(gameplay);
        dropped_.clear();
        followedAim_ = Aim::None;
    }
    if (!gameplay->Playing()) {
        playingSince_ = -1;
        if (waitingSince_ < 0) waitingSince_ = now;
    } else {
        waitingSince_ = -1;
        if (playingSince_ < 0) playingSince_ = now;
    }
    if (!gameplay->Playing() || now - playingSince_ < 0.5) {
        // The home screen waits for a tap anywhere outside its buttons: the middle of the screen.
        Release();
        if (!gameplay->Playing() && now - lastTap_ >= TAP_INTERVAL && now - waitingSince_ >= HOME_LOOK) {
            lastTap_ = now;
            if (PopupShown()) {
                // A popup over the home screen (the rating prompt at its play count) takes the
                // taps: dismiss it with the back key, as a player in a hurry does.
                PressBack();
            } else {
                const Engine::Vec2 size = ScreenSize();
                Tap({size.x * 0.5f, size.y * 0.55f});
            }
        }
        return;
    }

    const Engine::Vec2 at = tornado->Position();
    if (now >= nextChoice_) {
        nextChoice_ = now + 0.25;
        if (!ChooseGoal(*gameplay, *tornado)) aim_ = Aim::None;
        if (DropStaleGoal(now) && !ChooseGoal(*gameplay, *tornado)) aim_ = Aim::None;
        if (now >= nextReport_) {
            nextReport_ = now + 5.0;
            static const char* names[] = {"nothing", "a piece",       "a stickman",     "the sell machine",
                                          "a bill",  "the next zone", "the upgrade pad"};
            Engine::Log::Info(Engine::Str("Autoplay: at (", at.x, ", ", at.y, "), heading for ",
                                          names[static_cast<int>(aim_)], " at (", goal_.x, ", ", goal_.y,
                                          ")"));
        }
    }
    if (aim_ == Aim::None) {
        Release();
        return;
    }
    if (BuyUpgrades(*tornado, now)) return;

    // Stuck against something: take a short detour in a random direction.
    if (now - lastCheck_ >= 1.0) {
        const bool arrived = Distance(goal_, at) < 0.6f;
        if (!arrived && Distance(lastCheckPos_, at) < 0.3f && fingerDown_) {
            std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
            const float a = angle(random_);
            detour_ = {std::cos(a), std::sin(a)};
            detourUntil_ = now + 0.6;
        }
        lastCheck_ = now;
        lastCheckPos_ = at;
    }
    Engine::Vec2 direction = now < detourUntil_ ? detour_ : goal_ - at;
    if (direction.Length() < 0.15f) {
        // On the spot (the sell zone, a bill, the next zone): keep still and let it work.
        Steer({0, 0});
        return;
    }
    // A press that landed before the joystick was shown is lost: lift and press again.
    if (fingerDown_ && framesHeld_ > 3 && tornado->variableJoystick && !tornado->variableJoystick->IsHeld())
        Release();
    Steer(AvoidBombs(*gameplay, at, direction));
}

} // namespace VornApp
