// A run for the home screen and HUD tests: the game's own layouts, a scene manager in a boot
// scene as the game has it, the simulated ad network and design events written to the data
// folder so that a test can read back what the screens logged.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/scenes/SceneManager.h"
#include "tests/game/services/ServicesTestLoop.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace VornTest {

class ScreensTestRun {
public:
    ScreensTestRun() {
        Engine::Screen::SetSize(1080, 1920);
        Platform::Services::Get().designEvents->Initialize();
        Engine::SceneInstance* boot = run.t.World().CreateScene("GameManager");
        Engine::Node* node = run.t.World().CreateNode("SceneManager", nullptr, boot);
        manager = node->AddComponent<Vorn::SceneManager>();
    }

    void Step(int frames = 1) { run.Step(frames); }
    template <typename Pred> bool StepUntil(Pred pred, int maxFrames = 600) {
        return run.StepUntil(pred, maxFrames);
    }
    /// Steps until the scene manager has worked off every request.
    bool Settle() {
        return StepUntil([this] { return !manager->Busy() && manager->QueuedActions() == 0; });
    }
    /// A tap (down this frame, up the next) at a point in screen pixels.
    void Tap(Engine::Vec2 p) {
        Engine::InputSystem::Current()->FingerDown(0, p);
        Step();
        Engine::InputSystem::Current()->FingerUp(0, p);
        Step();
    }
    /// Event names logged so far, in order.
    std::vector<std::string> Logged() const {
        std::vector<std::string> out;
        std::ifstream in(run.Data() / "design_events.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line).value("eventId", ""));
        return out;
    }
    int CountLogged(const std::string& name) const {
        auto all = Logged();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
    bool Visible(const std::string& name) const {
        for (auto& s : manager->VisibleScenes())
            if (s && s->GetNode()->Name() == name) return true;
        return false;
    }

    // The shipped layouts of the two screens and their pictures.
    ServicesTestLoop run{[] {
        ServicesSetup s;
        s.realGame = true;
        return s;
    }()};
    Vorn::SceneManager* manager = nullptr;
};

} // namespace VornTest
