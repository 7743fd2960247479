// The shop screen: the catalogue's skins on horizontal pages of slots with a row of page dots,
// the unlock price, the button that unlocks a random skin not yet owned, the button that earns
// coins for a rewarded video, and the close button. It slides in from the right and out to it.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/scenes/SceneBase.h"

#include <random>
#include <vector>

namespace Engine {
class Button;
class Image;
class RectTransform;
class ScrollView;
class Text;
} // namespace Engine

namespace Vorn {

class ShopItemView;

class UIShop : public Scene {
public:
    static void DeclareType(Engine::TypeBuilder<UIShop>& t);

    /// data: true reloads the gameplay screen when the shop is closed; none or false does not.
    void Init(const std::any& data) override;
    void OnBackButtonPressed() override { Close(); }
    /// Slides the panel in from (1080, 0) over 0.3 s, in-cubic, then reports.
    void AnimateIn() override;
    /// Slides it out to (1080, 0) over 0.3 s, in-cubic, then reports.
    void AnimateOut() override;

    /// Button handlers, bound in the layout.
    void UnlockRandom();
    void WatchAd();
    void Close();
    /// The scroll view's listener: highlights the dot of the page shown.
    void OnScroll(Engine::Vec2 position);

    // Layout fields, in order.
    std::vector<Engine::Handle<ShopItemView>> characterItems;
    Engine::Handle<Engine::RectTransform> animation;
    Engine::Handle<Engine::Text> priceText;
    Engine::Handle<Engine::Button> unlockRandomButton;
    Engine::Handle<Engine::ScrollView> scroll;
    std::vector<Engine::Handle<Engine::Image>> dots;
    bool reloadOnClose = false;
    int _page = 0;
    /// Seeds the draw of the random unlock; 0 takes it from the run's seed.
    int seed = 0;

    static constexpr float PAGE_WIDTH = 1080;
    static constexpr float SLIDE_DURATION = 0.3f;
    static constexpr float SCROLL_DURATION = 0.5f;
    static constexpr float BUY_WAIT = 0.3f;
    static constexpr int VIDEO_COINS = 100;
    static constexpr const char* VIDEO_PLACE = "Shop";
    static constexpr Engine::Color DOT_OFF{0.07f, 0.086f, 0.2f, 1};

protected:
    void OnCreate() override;
    /// Runs each time the screen becomes active: the slots show the catalogue.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Slide(float from, float to, bool in);
    void SetUnlockEnabled(bool enabled);

    Engine::TweenPtr slide_;
    Engine::TweenPtr unlock_;
    int scrollListener_ = 0;
    std::mt19937 rng_;
};

} // namespace Vorn
