// The developer switch. Developer mode is process-wide: `vorn --dev` turns it on at start and, in
// a build other than a release build, five quick taps on the gameplay screen's level caption
// turn it on during play. While it is on, every gameplay screen shows its developer tools: the
// level buttons laid out in the screen (hidden otherwise) and the developer overlay, a template
// loaded only then (the frame-rate label and the tuning panel).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

#include <string>

namespace Vorn {

class DeveloperSwitch : public Engine::Component {
public:
    static constexpr const char* DEFAULT_OVERLAY = "Templates/DevOverlay";

    static void DeclareType(Engine::TypeBuilder<DeveloperSwitch>& t);

    static bool Enabled() { return enabled_; }
    /// Turns developer mode on or off for the rest of the run (screens loaded later follow it).
    static void SetEnabled(bool enabled);

    /// Turns developer mode on and shows the tools on this screen.
    void Enable();
    /// Shows the tools on this screen (once).
    void Show();
    /// The overlay's root on this screen, or none.
    Engine::Node* Overlay() const { return overlay_.Get(); }

    // Layout fields.
    /// The level buttons and control-type button of the screen, hidden outside developer mode.
    Engine::Handle<Engine::Node> levelButtons;
    /// The overlay template, instantiated under this component's node.
    std::string overlayTemplate = DEFAULT_OVERLAY;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Engine::Handle<Engine::Node> overlay_;
    static bool enabled_;
};

/// Counts quick taps on its node (give the node a graphic that takes touches); the fifth one in a
/// row turns developer mode on. Does nothing in a release build.
class DeveloperTap : public Engine::Component, public Engine::PressHandler {
public:
    static constexpr int TAPS = 5;
    /// Longest pause between two taps of the row, in real seconds.
    static constexpr double MAX_PAUSE = 0.6;
    /// False in a release build: taps are not counted.
    static bool Available();

    static void DeclareType(Engine::TypeBuilder<DeveloperTap>& t);

    /// One tap at real time `now`.
    void Tap(double now);
    void OnPointerClick(const Engine::PointerEvent&) override;

    Engine::Handle<DeveloperSwitch> developerSwitch;

private:
    int taps_ = 0;
    double lastTap_ = -1;
};

} // namespace Vorn
