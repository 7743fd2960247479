// The home screen: shown over the gameplay view once a level is set up. It shows the level
// number, offers the shop, settings, rating and three rewarded-video bonuses, opens the rating
// prompt by itself once after a set number of games, and starts play on a tap outside the buttons.
#pragma once

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/scenes/SceneBase.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Vorn {

enum class RewardedVideoState;
class Gameplay;

class UIHome : public Scene {
public:
    static void DeclareType(Engine::TypeBuilder<UIHome>& t);

    /// Button handlers, bound in the layout.
    void Rate();
    void Shop();
    void Settings();
    void OnButtonCapBonus();
    void OnButtonPowerBonus();
    void OnButtonSellBonus();

    void OnBackButtonPressed() override;
    /// Fades the screen in over 0.5 s, then reports to the scene manager.
    void AnimateIn() override;
    /// Fades the screen out over 0.3 s, then reports to the scene manager.
    void AnimateOut() override;

    // Layout fields, in declaration order.
    Engine::Handle<Engine::CanvasGroup> canvasGroup;
    Engine::Handle<Engine::Text> levelText;
    Engine::Handle<Engine::Node> bttSell;
    Engine::Handle<Engine::Node> bttPower;
    Engine::Handle<Engine::Node> bttCap;
    /// The screen accepts the tap that starts play.
    bool active = true;

    static constexpr float FADE_IN_DURATION = 0.5f;
    static constexpr float FADE_OUT_DURATION = 0.3f;
    /// Event name and rewarded-video place of all three bonus buttons.
    static constexpr const char* BONUS_PLACE = "x2CapacityBonus";

protected:
    /// Runs each time the screen becomes active.
    void OnEnable() override;
    void OnUpdate() override;

private:
    enum class Bonus { Capacity, Power, Sell };
    void RequestBonus(Bonus bonus);
    /// Shows the three bonus buttons again when the gameplay screen is another than last time.
    void OfferBonusesForThisLevel();
    /// Fades the group to `to`, then reports the end of the in (or out) animation.
    void Fade(float to, float duration, bool in);

    Engine::TweenPtr fade_;
    /// The level (gameplay controller) the bonus buttons were last offered for.
    Engine::Handle<Gameplay> bonusLevel_;
};

} // namespace Vorn
