// The upgrade screen: opened over play while the tornado stands on the sell machine's upgrade pad.
// Three cards buy the next level of power, range and capacity with coins, or with a rewarded
// video at every fifth level; a fourth button switches the vehicle. It slides in from the bottom
// of the screen and leaves the tornado and the pad in view.
#pragma once

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/core/EventManager.h"
#include "game/gameplay/UpgradePrice.h"
#include "game/scenes/SceneBase.h"

#include <memory>

namespace Engine {
class Button;
class RectTransform;
class Text;
} // namespace Engine

namespace Vorn {

class DataConfigSO;
struct DataConfig;
enum class RewardedVideoState;

class UIUpgrade : public Scene {
public:
    static void DeclareType(Engine::TypeBuilder<UIUpgrade>& t);

    /// Button handlers, bound in the layout.
    void OnClickUpdatePower();
    void OnClickUpdateRange();
    void OnClickUpdateCapacity();
    /// Switches the tornado to its next vehicle model.
    void OnMktUpdate();
    /// Recomputes the prices and shows the arrows, video icons and interactable buttons that the
    /// levels and coins allow. The price labels are not rewritten here.
    void CheckUpdateButton();

    /// Slides the panel in over SLIDE_DURATION, then reports to the scene manager.
    void AnimateIn() override;
    void AnimateOut() override;

    /// Rewarded-video places of the three statistics.
    static constexpr const char* PLACE_POWER = "UpdatePower";
    static constexpr const char* PLACE_RANGE = "UpdateRange";
    static constexpr const char* PLACE_CAPACITY = "UpdateCapacity";
    /// Anchored position of the panel when out of sight (below the screen) and shown.
    static constexpr Engine::Vec2 HIDDEN_POSITION{0, -900};
    static constexpr Engine::Vec2 SHOWN_POSITION{0, 0};
    static constexpr float SLIDE_DURATION = 0.3f;
    /// A purchase pops its card to this scale and back over POP_DURATION.
    static constexpr float POP_SCALE = 1.15f;
    static constexpr float POP_DURATION = 0.25f;
    /// Sound of a purchase ("Audio/upgrade").
    static constexpr const char* SOUND_UPGRADE = "upgrade";

    // Layout fields, in declaration order.
    Engine::Handle<Engine::Button> power;
    Engine::Handle<Engine::Button> range;
    Engine::Handle<Engine::Button> capacity;
    Engine::Handle<Engine::Text> powerPrice;
    Engine::Handle<Engine::Text> rangePrice;
    Engine::Handle<Engine::Text> capacityPrice;
    Engine::Handle<Engine::Text> powerLv;
    Engine::Handle<Engine::Text> rangeLv;
    Engine::Handle<Engine::Text> capacityLv;
    int powerPriceInt = 0;
    int rangePriceInt = 0;
    int capacityPriceInt = 0;
    std::shared_ptr<DataConfigSO> dataConfigSO;
    Engine::Handle<Engine::Node> updateArrowPower;
    Engine::Handle<Engine::Node> updateArrowRange;
    Engine::Handle<Engine::Node> updateArrowCapacity;
    Engine::Handle<Engine::Node> adsPower;
    Engine::Handle<Engine::Node> adsRange;
    Engine::Handle<Engine::Node> adsCapacity;
    Engine::Handle<Engine::Button> mkt;
    /// The sliding panel; optional (without it the screen shows and hides at once).
    Engine::Handle<Engine::RectTransform> panel;
    /// What each statistic gives now ("Trunk 150", ...); optional.
    Engine::Handle<Engine::Text> powerInfo;
    Engine::Handle<Engine::Text> rangeInfo;
    Engine::Handle<Engine::Text> capacityInfo;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The widgets and the price of one statistic.
    struct Card {
        Engine::Handle<Engine::Button>& button;
        Engine::Handle<Engine::Text>& price;
        Engine::Handle<Engine::Text>& lv;
        int& priceInt;
        Engine::Handle<Engine::Node>& arrow;
        Engine::Handle<Engine::Node>& ads;
        Engine::Handle<Engine::Text>& info;
        const char* place;
    };
    Card CardOf(UpgradeStat stat);
    const DataConfig& Tuning() const;
    int Price(UpgradeStat stat) const;

    void OnClickUpdate(UpgradeStat stat);
    /// Labels, price, the tornado's statistic, the buttons and the feedback after a level was
    /// gained (steps 4 to 6 of a purchase).
    void Upgraded(UpgradeStat stat);
    /// The price label and the statistic's value of one card.
    void WriteCard(UpgradeStat stat);
    void Pop(Engine::Node* card);
    void RefreshOnCoins(const EventData& data);
    void Slide(Engine::Vec2 to, bool in);

    Engine::TweenPtr slide_;
};

/// Raises a statistic's level in the profile by one (no coins) and lets the gameplay
/// controller's tornado recompute it. What a watched video grants when the screen is gone.
void GrantUpgradeLevel(UpgradeStat stat);
/// The profile's level of a statistic (1 when there is no profile).
int UpgradeLevel(UpgradeStat stat);

} // namespace Vorn
