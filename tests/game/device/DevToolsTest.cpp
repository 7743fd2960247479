// The developer tools: the tuning panel and its slider rows, the frame-rate label, and the
// developer switch with its five-tap.
#include "engine/core/Log.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/device/DeveloperSwitch.h"
#include "game/device/FPS.h"
#include "game/device/UISlider.h"
#include "game/device/UITuning.h"
#include "game/persistence/Preference.h"
#include "platform/storage/PreferenceStore.h"
#include "tests/support/GameTestLoop.h"

using namespace Vorn;

namespace {

const char* PANEL = R"({ "nodes": [ { "name": "Tools", "components": [ { "type": "Canvas" },
    { "type": "UITuning", "id": "tuning", "toggleHide": "toggle", "btnSave": "save", "btnLoad": "load",
      "TunningPanel": "panel", "sliderTemplate": "Templates/TuningSlider", "content": "content" } ],
  "children": [
    { "name": "Toggle", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Toggle", "id": "toggle" } ] },
    { "name": "Save", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button", "id": "save" } ] },
    { "name": "Load", "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button", "id": "load" } ] },
    { "name": "Panel", "id": "panel", "children": [
      { "name": "Content", "id": "content", "components": [ { "type": "RectTransform" } ] } ] } ] } ] })";

class TuningPanelTest : public ::testing::Test {
protected:
    TuningPanelTest() {
        t.Step();
        root = Engine::LayoutBuilder(t.World(), t.Systems().assets)
                   .Instantiate(*VornTest::ParseLayout("Panel", PANEL));
        panel = root->GetComponent<UITuning>();
    }
    /// Adds options a (0..10 from 2) and b (0..1 from 0.5); their callbacks record what they hear.
    void AddTwo() {
        panel->AddNewTunningOption("a", 2, 0, 10,
                                   [this](float v) { heard.push_back("a=" + FormatDecimal(v)); });
        panel->AddNewTunningOption("b", 0.5f, 0, 1,
                                   [this](float v) { heard.push_back("b=" + FormatDecimal(v)); });
        heard.clear();
    }
    Engine::Slider* SliderOf(const std::string& id) { return panel->Row(id)->slider.Get(); }
    std::string ValueText(const std::string& id) { return panel->Row(id)->txtNumb.Get()->text; }

    VornTest::GameTestLoop t;
    Engine::Node* root = nullptr;
    UITuning* panel = nullptr;
    std::vector<std::string> heard;
};

TEST_F(TuningPanelTest, StartsHiddenAndTheToggleShowsIt) {
    Engine::Node* body = root->Child(3);
    EXPECT_FALSE(body->ActiveSelf());
    panel->toggleHide.Get()->SetIsOn(true);
    EXPECT_TRUE(body->ActiveSelf());
    panel->toggleHide.Get()->SetIsOn(false);
    EXPECT_FALSE(body->ActiveSelf());
}

TEST_F(TuningPanelTest, RowsShowTheirNameAndValueAndStackInOrder) {
    AddTwo();
    EXPECT_EQ(panel->listKey, (std::vector<std::string>{"a", "b"}));
    UISlider* a = panel->Row("a");
    UISlider* b = panel->Row("b");
    EXPECT_EQ(a->GetNode()->Name(), "a");
    EXPECT_EQ(a->txtName.Get()->text, "a");
    EXPECT_EQ(ValueText("a"), "2");
    EXPECT_EQ(SliderOf("a")->MaxValue(), 10);
    auto* ra = a->GetNode()->GetComponent<Engine::RectTransform>();
    auto* rb = b->GetNode()->GetComponent<Engine::RectTransform>();
    EXPECT_LT(rb->anchoredPosition.y, ra->anchoredPosition.y) << "the second row sits under the first";

    SliderOf("a")->SetValue(3.14159f);
    EXPECT_EQ(heard, std::vector<std::string>{"a=3.14"});
    EXPECT_FLOAT_EQ(a->value(), 3.14159f);
    EXPECT_EQ(ValueText("a"), "3.14");
    SliderOf("a")->SetValue(40);
    EXPECT_EQ(a->value(), 10) << "clamped to the row's end";
}

TEST_F(TuningPanelTest, ADuplicateIdIsRefused) {
    AddTwo();
    Engine::LogCapture log;
    panel->AddNewTunningOption("a", 7, 0, 10, [this](float) { heard.push_back("second a"); });
    EXPECT_TRUE(log.Contains("Already added this key: a"));
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Error), 1);
    EXPECT_EQ(panel->listKey.size(), 2u);
    EXPECT_EQ(panel->content.Get()->ChildCount(), 2);
    EXPECT_EQ(panel->Row("a")->value(), 2);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TuningPanelTest, LoadingWhatWasNeverSavedNamesEachOptionAndChangesNothing) {
    AddTwo();
    Engine::LogCapture log;
    panel->btnLoad.Get()->Press();
    EXPECT_EQ(log.CountContaining("Doesn't has key a"), 1);
    EXPECT_EQ(log.CountContaining("Doesn't has key b"), 1);
    EXPECT_EQ(log.CountContaining("Doesn't has key"), 2);
    EXPECT_EQ(panel->Row("a")->value(), 2);
    EXPECT_EQ(panel->Row("b")->value(), 0.5f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(GamePreferenceStore().HasKey("tunning_a"));
}

TEST_F(TuningPanelTest, SavedValuesComeBackOnLoadThroughTheCallbacks) {
    AddTwo();
    SliderOf("a")->SetValue(7.5f);
    Engine::LogCapture log;
    panel->btnSave.Get()->Press();
    EXPECT_TRUE(log.Contains("Save a = 7.5"));
    EXPECT_TRUE(log.Contains("Save b = 0.5"));
    EXPECT_FLOAT_EQ(GamePreferenceStore().GetFloat("tunning_a"), 7.5f);

    SliderOf("a")->SetValue(1);
    heard.clear();
    panel->btnLoad.Get()->Press();
    EXPECT_TRUE(log.Contains("Load a = 7.5"));
    EXPECT_TRUE(log.Contains("Load b = 0.5"));
    EXPECT_EQ(heard, std::vector<std::string>{"a=7.5"}) << "b did not change, so its callback stays quiet";
    EXPECT_EQ(ValueText("a"), "7.5");
}

TEST(UISlider, ValueTextHasAtMostTwoDecimals) {
    const std::pair<float, const char*> cases[] = {
        {2, "2"},       {1.5f, "1.5"},   {0.126f, "0.13"}, {3.14159f, "3.14"},
        {-0.001f, "0"}, {19.999f, "20"}, {150, "150"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatDecimal(value), text) << value;
}

TEST(FPS, SteadyThirtyShowsThirtyAndAHitchDoesNotLowerIt) {
    VornTest::TestLoop t;
    Engine::Node* node = t.World().CreateNode("FPS");
    auto* label = node->AddComponent<Engine::Text>();
    auto* fps = node->AddComponent<FPS>();
    fps->fpsText = Engine::Handle<Engine::Text>(label);
    label->SetText("");
    double now = 10;
    fps->Tick(now); // the first frame long after the start is a hitch: not counted
    std::vector<std::string> shown;
    auto run = [&](int frames, double dt) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            fps->Tick(now);
            if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
        }
    };
    run(29, 1.0 / 30);
    EXPECT_EQ(label->text, "") << "less than a second counted";
    run(2, 1.0 / 30);
    EXPECT_EQ(label->text, "30");
    run(10, 1.0 / 30);
    run(1, 0.5); // one half-second frame
    EXPECT_EQ(label->text, "30");
    run(90, 1.0 / 30);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "30"})) << "shown about once a second, always 30";
}

TEST(DeveloperTap, FiveQuickTapsTurnDeveloperModeOn) {
    VornTest::GameTestLoop t;
    Engine::Node* node = t.World().CreateNode("Caption");
    auto* tap = node->AddComponent<DeveloperTap>();
    if (!DeveloperTap::Available()) GTEST_SKIP() << "release build: no five-tap";
    double now = 5;
    for (int i = 0; i < 4; ++i)
        tap->Tap(now += 0.3);
    tap->Tap(now += 2); // a pause starts the count again
    for (int i = 0; i < 3; ++i)
        tap->Tap(now += 0.3);
    EXPECT_FALSE(DeveloperSwitch::Enabled()) << "four in a row after the pause";
    tap->Tap(now += 0.3);
    EXPECT_TRUE(DeveloperSwitch::Enabled());
}

TEST(DeveloperSwitch, ShowsTheLevelButtonsAndTheOverlayOnlyInDeveloperMode) {
    const char* screen = R"({ "nodes": [ { "name": "Screen",
        "components": [ { "type": "DeveloperSwitch", "levelButtons": "buttons" } ],
        "children": [ { "name": "Buttons", "id": "buttons" } ] } ] })";
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        VornTest::GameTestLoop t;
        DeveloperSwitch::SetEnabled(on);
        t.Step();
        Engine::Node* root = Engine::LayoutBuilder(t.World(), t.Systems().assets)
                                 .Instantiate(*VornTest::ParseLayout("Screen", screen));
        t.Step(2);
        auto* tools = root->GetComponent<DeveloperSwitch>();
        EXPECT_EQ(root->Child(0)->ActiveSelf(), on);
        EXPECT_EQ(tools->Overlay() != nullptr, on);
        if (!on) {
            tools->Enable();
            EXPECT_TRUE(root->Child(0)->ActiveSelf());
            EXPECT_NE(tools->Overlay(), nullptr);
        }
        UITuning* panel = tools->Overlay()->GetComponent<UITuning>();
        ASSERT_NE(panel, nullptr);
        t.Step();
        EXPECT_EQ(panel->listKey, (std::vector<std::string>{"speed", "startRange", "capacity", "timeScale"}));
    }
}

} // namespace
