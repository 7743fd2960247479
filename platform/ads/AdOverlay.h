// The full-screen placeholder ad that the simulated network shows, drawn by the game's own UI on
// a canvas above everything else: a dark page that swallows touches (a tap on it is a click on
// the ad), a title, for rewarded videos a countdown, and a close button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace Platform {

class AdOverlay : public Engine::Component {
public:
    /// Above every screen and popup of the game.
    static constexpr int SORT_ORDER = 30000;

    /// Builds the page below this component's node for one show.
    void Build(SimulatedAdNetwork& sdk, AdKind kind);
    /// The overlay built last, while it lives (none once it is destroyed): found without
    /// walking the scene.
    static AdOverlay* Shown();
    /// Forgets the SDK (the node is going away).
    void Detach() { sdk_ = nullptr; }

    Engine::Button* CloseButton() const { return close_.Get(); }
    Engine::Button* AdButton() const { return page_.Get(); }
    /// The countdown label's text ("" for interstitials).
    std::string CountdownText() const;

    /// "Reward in 15 s" while counting, "Reward earned" at the end.
    static std::string CountdownLabel(double remaining);

protected:
    void OnUpdate() override;

private:
    SimulatedAdNetwork* sdk_ = nullptr;
    AdKind kind_ = AdKind::None;
    Engine::Handle<Engine::Button> close_;
    Engine::Handle<Engine::Button> page_;
    Engine::Handle<Engine::Text> countdown_;
};

/// Opens an AdOverlay on a node of its own in the running world for each show.
class AdOverlayPresenter : public AdPresenter {
public:
    ~AdOverlayPresenter() override { Close(); }
    void Open(SimulatedAdNetwork& sdk, AdKind kind) override;
    void Close() override;
    AdOverlay* Current() const { return overlay_.Get(); }

private:
    Engine::Handle<AdOverlay> overlay_;
};

} // namespace Platform
