// The upgrade screen's purchases, its refresh of prices and buttons, the vehicle switch and its
// slides; and the price rule.
#include "game/gameplay/UIUpgrade.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/gameplay/DataConfig.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/SessionStats.h"
#include "game/gameplay/Tornado.h"
#include "game/persistence/Profile.h"
#include "game/presentation/SoundManager.h"
#include "game/services/Ads.h"

#include <cmath>
#include <limits>
#include <string>

namespace Vorn {

using Engine::Log;

// --- prices ----------------------------------------------------------------------------------

int UpgradePrice(int startMoney, float moneyRisePerLv, int level) {
    const int n = level < 1 ? 1 : level;
    // Single precision throughout, as the designers' table is computed.
    const float price =
        std::pow(1.0f + moneyRisePerLv, static_cast<float>(n - 1)) * static_cast<float>(startMoney);
    if (!(price < static_cast<float>(std::numeric_limits<int>::max()))) {
        return price > 0 || std::isnan(price) ? std::numeric_limits<int>::max() : 0;
    }
    return Engine::RoundToInt(price);
}

int UpgradePrice(const DataConfig& config, UpgradeStat stat, int level) {
    switch (stat) {
    case UpgradeStat::Power:
        return UpgradePrice(config.startMoneyPower, config.moneyRisePerLvPower, level);
    case UpgradeStat::Range:
        return UpgradePrice(config.startMoneyRange, config.moneyRisePerLvRange, level);
    case UpgradeStat::Capacity:
        break;
    }
    return UpgradePrice(config.startMoneyCapacity, config.moneyRisePerLvCapacity, level);
}

int UpgradeLevel(UpgradeStat stat) {
    const Profile* profile = Profile::Instance();
    if (profile == nullptr) return 1;
    switch (stat) {
    case UpgradeStat::Power:
        return profile->LevelPower();
    case UpgradeStat::Range:
        return profile->LevelRange();
    case UpgradeStat::Capacity:
        break;
    }
    return profile->LevelCapacity();
}

namespace {

void SetUpgradeLevel(UpgradeStat stat, int level) {
    Profile* profile = Profile::Instance();
    if (profile == nullptr) return;
    switch (stat) {
    case UpgradeStat::Power:
        profile->SetLevelPower(level);
        return;
    case UpgradeStat::Range:
        profile->SetLevelRange(level);
        return;
    case UpgradeStat::Capacity:
        profile->SetLevelCapacity(level);
        return;
    }
}

const char* StatName(UpgradeStat stat) {
    switch (stat) {
    case UpgradeStat::Power:
        return "power";
    case UpgradeStat::Range:
        return "range";
    case UpgradeStat::Capacity:
        break;
    }
    return "capacity";
}

Tornado* PlayerTornado() {
    Gameplay* gameplay = Gameplay::Instance();
    return gameplay ? gameplay->TornadoComponent() : nullptr;
}

/// The tornado recomputes the statistic from the profile.
void UpdateTornado(UpgradeStat stat) {
    Tornado* tornado = PlayerTornado();
    if (tornado == nullptr) return;
    switch (stat) {
    case UpgradeStat::Power:
        tornado->UpdatePower();
        return;
    case UpgradeStat::Range:
        tornado->UpdateRange();
        return;
    case UpgradeStat::Capacity:
        tornado->UpdateCapacity();
        return;
    }
}

/// One more level, however it was paid for.
void RaiseLevel(UpgradeStat stat) {
    const int level = UpgradeLevel(stat) + 1;
    SetUpgradeLevel(stat, level);
    SessionStats::Count(&SessionStats::upgradesBought);
    Log::Info(
        Engine::Str("Upgrade: ", StatName(stat), " level ", level, " at ", Engine::Time::GameTime(), " s"));
}

constexpr UpgradeStat ALL_STATS[] = {UpgradeStat::Power, UpgradeStat::Range, UpgradeStat::Capacity};

} // namespace

void GrantUpgradeLevel(UpgradeStat stat) {
    RaiseLevel(stat);
    UpdateTornado(stat);
}

// --- the screen ------------------------------------------------------------------------------

void UIUpgrade::DeclareType(Engine::TypeBuilder<UIUpgrade>& t) {
    DeclareSceneFields(t);
    t.Field("power", &UIUpgrade::power)
        .Field("range", &UIUpgrade::range)
        .Field("capacity", &UIUpgrade::capacity)
        .Field("powerPrice", &UIUpgrade::powerPrice)
        .Field("rangePrice", &UIUpgrade::rangePrice)
        .Field("capacityPrice", &UIUpgrade::capacityPrice)
        .Field("powerLv", &UIUpgrade::powerLv)
        .Field("rangeLv", &UIUpgrade::rangeLv)
        .Field("capacityLv", &UIUpgrade::capacityLv)
        .Field("powerPriceInt", &UIUpgrade::powerPriceInt)
        .Field("rangePriceInt", &UIUpgrade::rangePriceInt)
        .Field("capacityPriceInt", &UIUpgrade::capacityPriceInt)
        .Field("dataConfigSO", &UIUpgrade::dataConfigSO)
        .Field("updateArrowPower", &UIUpgrade::updateArrowPower)
        .Field("updateArrowRange", &UIUpgrade::updateArrowRange)
        .Field("updateArrowCapacity", &UIUpgrade::updateArrowCapacity)
        .Field("adsPower", &UIUpgrade::adsPower)
        .Field("adsRange", &UIUpgrade::adsRange)
        .Field("adsCapacity", &UIUpgrade::adsCapacity)
        .Field("mkt", &UIUpgrade::mkt)
        .Field("panel", &UIUpgrade::panel)
        .Field("powerInfo", &UIUpgrade::powerInfo)
        .Field("rangeInfo", &UIUpgrade::rangeInfo)
        .Field("capacityInfo", &UIUpgrade::capacityInfo)
        .Method("OnClickUpdatePower", &UIUpgrade::OnClickUpdatePower)
        .Method("OnClickUpdateRange", &UIUpgrade::OnClickUpdateRange)
        .Method("OnClickUpdateCapacity", &UIUpgrade::OnClickUpdateCapacity)
        .Method("OnMktUpdate", &UIUpgrade::OnMktUpdate);
}

UIUpgrade::Card UIUpgrade::CardOf(UpgradeStat stat) {
    switch (stat) {
    case UpgradeStat::Power:
        return {power,    powerPrice, powerLv,    powerPriceInt, updateArrowPower,
                adsPower, powerInfo,  PLACE_POWER};
    case UpgradeStat::Range:
        return {range,    rangePrice, rangeLv,    rangePriceInt, updateArrowRange,
                adsRange, rangeInfo,  PLACE_RANGE};
    case UpgradeStat::Capacity:
        break;
    }
    return {capacity,    capacityPrice, capacityLv,    capacityPriceInt, updateArrowCapacity,
            adsCapacity, capacityInfo,  PLACE_CAPACITY};
}

const DataConfig& UIUpgrade::Tuning() const {
    return dataConfigSO ? dataConfigSO->DataConfig : Gameplay::CurrentTuning();
}

int UIUpgrade::Price(UpgradeStat stat) const {
    return UpgradePrice(Tuning(), stat, UpgradeLevel(stat));
}

void UIUpgrade::OnCreate() {
    if (!dataConfigSO)
        Log::Warning("UIUpgrade: no dataConfigSO set in the layout; the gameplay tuning is used");
    for (UpgradeStat stat : ALL_STATS) {
        Card card = CardOf(stat);
        if (!card.button || !card.price || !card.lv)
            Log::Warning(Engine::Str("UIUpgrade: the ", StatName(stat), " card misses its button or labels"));
        WriteCard(stat);
    }
    CheckUpdateButton();
}

void UIUpgrade::OnEnable() {
    // The coins change while the screen is away (bills collected between two visits), and may
    // change while it is up: the buttons follow them, so a card that can be paid is never locked.
    if (EventManager* events = EventManager::Instance()) {
        events->Subscribe(EventType::CoinAmountChanged, EventHandler::Of(this, &UIUpgrade::RefreshOnCoins));
        events->Subscribe(EventType::ProfileReloaded, EventHandler::Of(this, &UIUpgrade::RefreshOnCoins));
    }
    for (UpgradeStat stat : ALL_STATS)
        WriteCard(stat);
    CheckUpdateButton();
}

void UIUpgrade::OnDisable() {
    if (EventManager::ShuttingDown()) return;
    if (EventManager* events = EventManager::Instance()) {
        events->Unsubscribe(EventType::CoinAmountChanged, EventHandler::Of(this, &UIUpgrade::RefreshOnCoins));
        events->Unsubscribe(EventType::ProfileReloaded, EventHandler::Of(this, &UIUpgrade::RefreshOnCoins));
    }
}

void UIUpgrade::RefreshOnCoins(const EventData&) {
    CheckUpdateButton();
}

void UIUpgrade::WriteCard(UpgradeStat stat) {
    Card card = CardOf(stat);
    const int level = UpgradeLevel(stat);
    if (card.lv) card.lv->SetText("Level " + std::to_string(level));
    card.priceInt = Price(stat);
    if (card.price) card.price->SetText(std::to_string(card.priceInt));
    if (!card.info) return;
    // What the statistic gives now, as the tornado has it.
    const Tornado* tornado = PlayerTornado();
    if (tornado == nullptr) return;
    const DataConfig& tuning = tornado->dataConfig();
    switch (stat) {
    case UpgradeStat::Power: {
        const float start = tuning.startTimeSuck;
        const int faster = start > 0 ? Engine::RoundToInt(100 * (1 - tornado->timeSuck / start)) : 0;
        card.info->SetText("Speed +" + std::to_string(std::max(0, faster)) + "%");
        break;
    }
    case UpgradeStat::Range: {
        const int tenths = Engine::RoundToInt(tornado->destroyRadius * 10);
        card.info->SetText("Reach " + std::to_string(tenths / 10) + "." +
                           std::to_string(std::abs(tenths % 10)) + " m");
        break;
    }
    case UpgradeStat::Capacity:
        card.info->SetText("Trunk " + std::to_string(tornado->capacity));
        break;
    }
}

void UIUpgrade::CheckUpdateButton() {
    const Profile* profile = Profile::Instance();
    const int coins = profile ? profile->CoinAmount() : 0;
    for (UpgradeStat stat : ALL_STATS) {
        Card card = CardOf(stat);
        const int level = UpgradeLevel(stat);
        card.priceInt = Price(stat);
        const bool video = IsVideoLevel(level);
        const bool affordable = coins >= card.priceInt;
        if (card.arrow) card.arrow->SetActive(affordable || video);
        if (card.ads) card.ads->SetActive(video);
        if (card.button) card.button->SetInteractable(video || affordable);
    }
    if (Engine::Button* switcher = mkt.Get()) {
        const Tornado* tornado = PlayerTornado();
        switcher->SetInteractable(tornado != nullptr && tornado->CanSwitchVehicle());
    }
}

void UIUpgrade::OnClickUpdatePower() {
    OnClickUpdate(UpgradeStat::Power);
}
void UIUpgrade::OnClickUpdateRange() {
    OnClickUpdate(UpgradeStat::Range);
}
void UIUpgrade::OnClickUpdateCapacity() {
    OnClickUpdate(UpgradeStat::Capacity);
}

void UIUpgrade::OnClickUpdate(UpgradeStat stat) {
    const int level = UpgradeLevel(stat);
    if (IsVideoLevel(level)) {
        Ads* ads = Ads::Instance();
        if (ads == nullptr) return;
        // The answer may come once the screen has closed (or is gone): the level is granted all
        // the same, and the screen catches up when it is shown again.
        Engine::Handle<UIUpgrade> self(this);
        ads->ShowRewardedVideo(CardOf(stat).place, [self, stat](RewardedVideoState result) {
            if (result != RewardedVideoState::Watched) return;
            RaiseLevel(stat);
            if (UIUpgrade* screen = self.Get())
                screen->Upgraded(stat);
            else
                UpdateTornado(stat);
        });
        return;
    }
    Profile* profile = Profile::Instance();
    if (profile == nullptr) return;
    const int price = Price(stat);
    if (profile->CoinAmount() < price) return;
    profile->SetCoinAmount(profile->CoinAmount() - price);
    RaiseLevel(stat);
    Upgraded(stat);
}

void UIUpgrade::Upgraded(UpgradeStat stat) {
    UpdateTornado(stat);
    WriteCard(stat);
    CheckUpdateButton();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SOUND_UPGRADE);
    Card card = CardOf(stat);
    if (card.button) Pop(card.button->GetNode());
}

void UIUpgrade::Pop(Engine::Node* card) {
    Engine::Tweens::KillTweensOf(card);
    card->SetLocalScale({1, 1, 1});
    Engine::Tweens::Scale(card, {POP_SCALE, POP_SCALE, 1}, POP_DURATION / 2)
        ->SetEase(Engine::Ease::OutQuad)
        .SetLoops(2, Engine::LoopType::Yoyo);
}

void UIUpgrade::OnMktUpdate() {
    Tornado* tornado = PlayerTornado();
    if (tornado == nullptr) {
        Log::Warning("UIUpgrade: vehicle switch with no tornado in play; nothing to switch");
        return;
    }
    tornado->MktUpdate();
    CheckUpdateButton();
}

// --- slides ----------------------------------------------------------------------------------

void UIUpgrade::AnimateIn() {
    if (panel) panel->anchoredPosition = HIDDEN_POSITION;
    Slide(SHOWN_POSITION, true);
}

void UIUpgrade::AnimateOut() {
    Slide(HIDDEN_POSITION, false);
}

void UIUpgrade::Slide(Engine::Vec2 to, bool in) {
    if (slide_) slide_->Kill(false);
    slide_.reset();
    // A screen that is not shown (a close for a screen already in the pool) has nothing to move;
    // the manager still hears the end.
    if (!panel || !GetNode()->ActiveInHierarchy()) {
        if (panel) panel->anchoredPosition = to;
        ReportAnimated(in);
        return;
    }
    slide_ = Engine::UiTweens::AnchorPos(panel.Get(), to, SLIDE_DURATION);
    if (!slide_) {
        panel->anchoredPosition = to;
        ReportAnimated(in);
        return;
    }
    Engine::Handle<UIUpgrade> self(this);
    slide_->OnComplete([self, in] {
        if (UIUpgrade* screen = self.Get()) screen->ReportAnimated(in);
    });
}

} // namespace Vorn
