// The shop screen in its own layout: what the slots show, the random unlock and its price, the
// coins for a video, the page dots, equipping, and the slide the manager waits for.
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneShield.h"
#include "game/services/Ads.h"
#include "game/ui/ShopItemView.h"
#include "game/ui/ShopManager.h"
#include "game/ui/UIShop.h"
#include "tests/game/ui/screens/ScreensTestRun.h"

using namespace Vorn;

namespace {

// The fixture prepares the profile before the shop opens, then lets tests call the screen and its
// slots directly and compare profile, logged events and visible nodes. Tests that loop over cases
// build their own run for each case and must use it instead of the fixture's.
class ShopScreenTest : public ::testing::Test {
protected:
    /// Gives the profile the first `owned` catalogue skins and `coins`, then opens the shop.
    UIShop* Open(int owned, int coins, std::any data = {}) {
        Profile* p = Profile::Instance();
        const auto& skins = ShopManager::Instance()->CharacterSkins();
        // Skins are added in catalogue order, so slots 0 to owned - 1 are unlocked and the rest
        // stay locked. The count must not exceed the catalogue size.
        for (int k = 0; k < owned; ++k)
            p->AddCharacterSkin(skins[static_cast<size_t>(k)].id);
        p->SetCoinAmount(coins);
        s.manager->OpenScene(SceneID::Shop, std::move(data), SceneOpenType::Additive);
        EXPECT_TRUE(s.Settle());
        // The check below does not stop the test, so callers assert the returned pointer before
        // using it.
        auto* shop = dynamic_cast<UIShop*>(s.manager->Find("Shop"));
        EXPECT_NE(shop, nullptr);
        return shop;
    }
    // Reads the node's own flag, not its parents', and treats null as hidden.
    static bool Shown(const Engine::Node* n) { return n && n->ActiveSelf(); }
    template <typename C> static bool Shown(const Engine::Handle<C>& c) {
        return c && c->GetNode()->ActiveSelf();
    }
    // Being no template, this is preferred over the one above for node handles, so the node itself
    // is asked.
    static bool Shown(const Engine::Handle<Engine::Node>& n) { return Shown(n.Get()); }
    static bool Enabled(UIShop* shop) { return shop->unlockRandomButton->Interactable(); }
    // Returns ids in catalogue order, not in the order they were bought.
    static std::vector<std::string> Owned() {
        std::vector<std::string> out;
        for (const auto& skin : ShopManager::Instance()->CharacterSkins())
            if (Profile::Instance()->CharacterSkinOwned(skin.id)) out.push_back(skin.id);
        return out;
    }

    VornTest::ScreensTestRun s;
};

TEST_F(ShopScreenTest, OpensWithThePriceAndEachSlotShowingItsSkinOrThePlaceholder) {
    // Two owned skins make the price 300, so 250 coins fall 50 short.
    UIShop* shop = Open(2, 250);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->priceText->text, "300");
    EXPECT_FALSE(Enabled(shop)) << "250 coins do not reach 300";
    EXPECT_FLOAT_EQ(shop->animation->anchoredPosition.x, 0) << "slid in";
    const auto& skins = ShopManager::Instance()->CharacterSkins();
    ASSERT_EQ(shop->characterItems.size(), skins.size());
    for (size_t k = 0; k < skins.size(); ++k) {
        SCOPED_TRACE(k);
        ShopItemView* item = shop->characterItems[k].Get();
        ASSERT_TRUE(item->data);
        EXPECT_EQ(item->data->id, skins[k].id);
        const bool owned = k < 2;
        EXPECT_EQ(Shown(item->image), owned);
        EXPECT_EQ(Shown(item->unknown), !owned);
        EXPECT_EQ(Shown(item->selectedIcon), k == 0) << "the first skin is worn";
        // Only a skin that is owned but not worn offers the select button: slot 0 is worn and
        // slots from 2 on are locked.
        EXPECT_EQ(Shown(item->selectButton), k == 1);
        EXPECT_EQ(item->image->sprite,
                  Engine::AssetStore::Current()->Load<Engine::Texture>("Sprites/" + skins[k].image))
            << "the skin's picture is loaded even while it is hidden";
    }

    // A locked slot cannot be equipped: nothing changes and nothing is scheduled.
    Engine::LogCapture log;
    // Only slots 0 and 1 are owned. The 90 frames that follow are 1.5 s, longer than the 1 s an
    // equip waits before its reload, so a wrongly scheduled one would show up.
    shop->characterItems[5]->Select();
    s.Step(90);
    EXPECT_EQ(Profile::Instance()->CharacterSkinName(), skins[0].id);
    EXPECT_EQ(s.CountLogged("character_select_shop_" + skins[5].id), 0);
    EXPECT_FALSE(log.Contains("Scene reload requested"));
    EXPECT_TRUE(s.Visible("Shop"));
}

TEST_F(ShopScreenTest, ThePriceTakenIsTheOneBeforeTheSkinIsAdded) {
    UIShop* shop = Open(1, 1000);
    ASSERT_TRUE(shop);
    ShopItemView* second = shop->characterItems[1].Get();
    // Buying on the slot itself skips the random choice and the scroll, which makes the skin and
    // the price predictable.
    second->Buy();
    // One owned skin means a price of 200, so 1000 becomes 800. Priced after the skin was added it
    // would cost 300 and leave 700.
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 800);
    shop->characterItems[2]->Buy();
    // With two owned the price is 300: 800 - 300 = 500.
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 500);
    EXPECT_EQ(Owned().size(), 3u);
    EXPECT_EQ(Profile::Instance()->CharacterSkinName(), shop->characterItems[2]->data->id);
    // The event name must match letter for letter, including its spelling.
    EXPECT_EQ(s.CountLogged("unlock_ramdom_2"), 1);
    EXPECT_EQ(s.CountLogged("unlock_ramdom_3"), 1);
    EXPECT_EQ(s.CountLogged("unlock_item_in_shop"), 2);
    // Collected skins are worn before they are selected: no "item_select" then.
    EXPECT_EQ(s.CountLogged("item_select_" + second->data->id), 0);
    EXPECT_EQ(s.CountLogged("character_select_shop_" + second->data->id), 1);
    EXPECT_TRUE(Shown(shop->characterItems[2]->selectedIcon));
    EXPECT_TRUE(shop->characterItems[2]->particle->IsAlive()) << "the celebration plays";

    // Short of the price a purchase does nothing.
    Profile::Instance()->SetCoinAmount(399);
    // Three skins are owned by now, so the price is 400 and 399 is a single coin short.
    shop->characterItems[3]->Buy();
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 399);
    EXPECT_EQ(Owned().size(), 3u);
}

TEST_F(ShopScreenTest, TheLastSkinIsBoughtAtOnceWithoutScrolling) {
    // Eleven of the twelve skins are owned, so the unlock has just one candidate.
    UIShop* shop = Open(11, 5000);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(Enabled(shop));
    const std::string last = ShopManager::Instance()->CharacterSkins().back().id;
    shop->UnlockRandom();
    // No frame is stepped between the call and this check, so the purchase has to happen inside
    // the call.
    EXPECT_EQ(Owned().size(), 12u) << "bought in the same frame";
    // The price is 1000 here and still 1000 with all twelve owned, so the step of 100 per skin
    // seen with few skins does not go on to 1200.
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 5000 - 1000);
    EXPECT_EQ(Profile::Instance()->CharacterSkinName(), last);
    EXPECT_FLOAT_EQ(shop->scroll->HorizontalNormalizedPosition(), 0) << "no scroll";

    // Then every skin is owned: reopened, the button is off and the unlock does nothing.
    Engine::LogCapture log;
    ASSERT_TRUE(s.StepUntil([&] { return !s.Visible("Shop"); }, 120)) << "the equip closes the shop";
    EXPECT_TRUE(log.Contains("Scene reload requested: Gameplay"));
    s.manager->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
    ASSERT_TRUE(s.Settle());
    // The pointer from the first opening is still used, which relies on the closed screen being
    // kept and shown again. The 4000 coins left would cover the price, so the button is off
    // because no skin remains.
    EXPECT_FALSE(Enabled(shop));
    EXPECT_EQ(shop->priceText->text, "1000");
    shop->UnlockRandom();
    s.Step(60);
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 4000);
}

TEST_F(ShopScreenTest, ARandomUnlockScrollsToTheChosenPageWaitsThenBuysAndReloads) {
    UIShop* shop = Open(1, 1000);
    ASSERT_TRUE(shop);
    int bought = 0;
    // The handler is identified by the owner and number, which is why the removal at the end can
    // pass a null function. It captures a local by reference and so must be removed before the
    // test returns.
    EventManager::Instance()->Subscribe(EventType::BuyCharacter,
                                        EventHandler::Make(this, 1, [&](const EventData&) { ++bought; }));
    Engine::LogCapture log;
    shop->UnlockRandom();
    // 1000 coins cover the price of 200, so lack of coins is not what turns the button off.
    EXPECT_FALSE(Enabled(shop)) << "off while the unlock runs";
    EXPECT_EQ(Owned().size(), 1u) << "not at once";

    // 0.5 s of scrolling and 0.3 s of waiting, then the purchase.
    s.Step(40);
    // 40 frames are about 0.67 s, still short of the 0.8 s (48 frames) the unlock takes; the next
    // wait reaches to frame 60.
    EXPECT_EQ(Owned().size(), 1u);
    ASSERT_TRUE(s.StepUntil([] { return Owned().size() == 2; }, 20));
    // The first skin was owned from the start and the list follows the catalogue, so index 1 is
    // the new skin whichever was drawn.
    const std::string chosen = Owned()[1];
    EXPECT_EQ(Profile::Instance()->CharacterSkinName(), chosen);
    EXPECT_EQ(Profile::Instance()->CoinAmount(), 800);
    size_t index = 0;
    while (shop->characterItems[index]->data->id != chosen)
        ++index;
    // A page holds six slots: index 5 is still on the first page, at position 0, and index 6
    // begins the second, at position 1.
    const float page = index < 6 ? 0.0f : 1.0f;
    EXPECT_NEAR(shop->scroll->HorizontalNormalizedPosition(), page, 1e-3f) << "on the chosen skin's page";
    EXPECT_EQ(shop->_page, static_cast<int>(page));
    s.Step(3);
    EXPECT_EQ(bought, 1);

    // The equip reloads the gameplay screen 1 s later and closes the shop.
    EXPECT_FALSE(log.Contains("Scene reload requested"));
    ASSERT_TRUE(s.StepUntil([&] { return log.Contains("Scene reload requested: Gameplay"); }, 70));
    ASSERT_TRUE(s.StepUntil([&] { return !s.Visible("Shop"); }, 60));
    EventManager::Instance()->Unsubscribe(EventType::BuyCharacter, EventHandler::Make(this, 1, nullptr));
}

TEST_F(ShopScreenTest, TheVideoEnablesTheButtonOnlyWhenTheHundredCoinsCoverThePrice) {
    struct Case {
        int coins;
        bool enabledAfter;
    };
    // The price is 200: 150 is 50 short (covered by the video), 50 is 150 short (not covered).
    for (const Case& c : {Case{150, true}, Case{50, false}}) {
        SCOPED_TRACE(c.coins);
        VornTest::ScreensTestRun run;
        Ads* ads = Ads::Instance();
        ads->Init();
        // The video has to be loaded before the shop asks for it.
        ASSERT_TRUE(run.StepUntil([&] { return ads->RewardedVideoReady(); }));
        // No skin is added here, yet the price is the 200 that one owned skin gives.
        Profile::Instance()->SetCoinAmount(c.coins);
        run.manager->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        auto* shop = dynamic_cast<UIShop*>(run.manager->Find("Shop"));
        ASSERT_TRUE(shop);
        EXPECT_FALSE(Enabled(shop));
        shop->WatchAd();
        EXPECT_EQ(run.CountLogged("reward_shop_click"), 1);
        EXPECT_EQ(ads->RewardedVideoTriggerPlace(), "Shop");
        ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->Showing() == Platform::AdKind::RewardedVideo; }));
        // The video is closed only after its countdown has run out, so it counts as watched to the
        // end.
        ASSERT_TRUE(run.StepUntil([&] { return run.run.sdk->CountdownRemaining() <= 0; }));
        run.run.sdk->Close();
        ASSERT_TRUE(run.StepUntil([&] { return !ads->RewardedVideoPending(); }));
        EXPECT_EQ(Profile::Instance()->CoinAmount(), c.coins + 100);
        // 150 + 100 = 250 reaches 200 and turns the button on; 50 + 100 = 150 does not.
        EXPECT_EQ(Enabled(shop), c.enabledAfter);
        EXPECT_EQ(shop->priceText->text, "200");
    }
}

TEST_F(ShopScreenTest, TheDotsFollowThePageAfterAScroll) {
    UIShop* shop = Open(1, 0);
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->dots.size(), 2u);
    auto white = [&](size_t i) { return shop->dots[i]->color == Engine::Color::White(); };
    EXPECT_TRUE(white(0));
    EXPECT_FALSE(white(1));
    // With two pages the nearer one is taken: 0.8 gives page 1, and 0.3 further down gives page 0.
    shop->scroll->SetHorizontalNormalizedPosition(0.8f);
    EXPECT_EQ(shop->_page, 1);
    EXPECT_TRUE(white(1));
    EXPECT_EQ(shop->dots[0]->color, UIShop::DOT_OFF);
    shop->scroll->SetHorizontalNormalizedPosition(0.3f);
    EXPECT_EQ(shop->_page, 0);
    EXPECT_TRUE(white(0));
    // Past the ends the page is clamped.
    shop->OnScroll({1.4f, 0});
    EXPECT_EQ(shop->_page, 1);
    shop->OnScroll({-0.2f, 0});
    EXPECT_EQ(shop->_page, 0);
}

TEST_F(ShopScreenTest, CloseSlidesOutAndReloadsBehindTheShieldOnlyWhenAsked) {
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload);
        VornTest::ScreensTestRun run;
        // The loading cover the reload waits for, as the boot screen has it.
        Engine::Node* cover = run.run.t.World().CreateInactiveNode("Loading", run.manager->GetNode());
        auto* shield = cover->AddComponent<LoadingShield>();
        shield->image = cover->AddComponent<Engine::Image>();
        shield->icon = run.run.t.World().CreateNode("Icon", cover)->AddComponent<Engine::Image>();
        run.manager->loadingShield = shield;
        Engine::LogCapture log;
        // The screen's data carries the request: true asks for a reload on closing, and an empty
        // value means none.
        run.manager->OpenScene(SceneID::Shop, reload ? std::any(true) : std::any(), SceneOpenType::Additive);
        ASSERT_TRUE(run.Settle());
        auto* shop = dynamic_cast<UIShop*>(run.manager->Find("Shop"));
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->reloadOnClose, reload);
        shop->OnBackButtonPressed();
        // Gives the manager time to take up the close; otherwise the loop below could find it idle
        // and count no frames.
        run.Step(2);
        int frames = 0;
        while (run.manager->Busy() && frames < 100) {
            run.Step();
            ++frames;
        }
        EXPECT_NEAR(frames, 18, 2); // 0.3 s
        EXPECT_FALSE(run.Visible("Shop"));
        // The run sets the screen 1080 pixels wide, so the panel ends one full reference width to
        // the side.
        EXPECT_FLOAT_EQ(shop->animation->anchoredPosition.x, 1080);
        run.Step(60); // the shield's 0.5 s fade
        // Checked only after the wait, since the reload is requested once the cover has faded in.
        // In the case without a reload, the same wait gives an unwanted request time to appear.
        EXPECT_EQ(log.Contains("Scene reload requested: Gameplay"), reload);
    }
}

} // namespace
