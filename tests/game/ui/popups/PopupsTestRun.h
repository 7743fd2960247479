// A run for the popup tests: the screens run with the shipped layouts, plus what the popups
// need: opening a popup and waiting for it, pressing a button at a path under it, and reading
// back the links the device bridge recorded.
#pragma once

#include "engine/ui/Selectable.h"
#include "platform/device/LinkOpener.h"
#include "tests/game/ui/screens/ScreensTestRun.h"

#include <fstream>
#include <string>
#include <vector>

namespace VornTest {

class PopupsTestRun : public ScreensTestRun {
public:
    /// Opens a popup and steps until the manager is idle; the popup, or null.
    template <typename T> T* Open(Vorn::SceneID id) {
        manager->OpenPopup(id);
        EXPECT_TRUE(Settle());
        return dynamic_cast<T*>(manager->Find(Vorn::SceneNames::GetSceneName(id)));
    }
    /// The node at `path` below a screen's root; a missing node fails the test.
    static Engine::Node* At(Vorn::SceneBase* screen, const std::string& path) {
        Engine::Node* n = screen ? screen->GetNode()->Find(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    /// Presses the button at `path`, as a click would.
    static void Press(Vorn::SceneBase* screen, const std::string& path) {
        Engine::Node* n = At(screen, path);
        auto* b = n ? n->GetComponent<Engine::Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    /// Taps the centre of the node at `path` through the input system.
    void TapAt(Vorn::SceneBase* screen, const std::string& path) {
        if (Engine::Node* n = At(screen, path))
            Tap(n->GetComponent<Engine::RectTransform>()->ScreenRect().Center());
    }
    void BackKey() {
        Engine::InputSystem::Current()->KeyDown(Engine::Key::Escape);
        Step();
        Engine::InputSystem::Current()->KeyUp(Engine::Key::Escape);
        Step();
    }
    bool PopupVisible(const std::string& name) const {
        for (auto& p : manager->VisiblePopups())
            if (p && p->GetNode()->Name() == name && p->GetNode()->ActiveSelf()) return true;
        return false;
    }
    /// The links recorded by the device bridge, in order.
    std::vector<std::string> Links() const {
        std::vector<std::string> urls;
        std::ifstream in(run.Data() / Platform::LinkRecorder::FILE_NAME);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) urls.push_back(nlohmann::json::parse(line).value("url", ""));
        return urls;
    }
};

} // namespace VornTest
