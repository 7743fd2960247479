// UI components from layout files: fields by name, click handlers bound by name through the type
// registry, clear errors for bad bindings, and the demo screen with every widget kind.
#include "SoftRaster.h"
#include "UiTestSupport.h"

#include "engine/scene/Layout.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

#include <cstdlib>

using namespace Engine;

namespace {

struct Receiver : Component {
    int restarts = 0;
    std::vector<int> ratings;
    std::vector<bool> sounds;
    std::vector<float> volumes;
    void Restart() { ++restarts; }
    void Rate(int n) { ratings.push_back(n); }
    void Sound(bool on) { sounds.push_back(on); }
    void Volume(float v) { volumes.push_back(v); }
    static void DeclareType(TypeBuilder<Receiver>& t) {
        t.Method("Restart", &Receiver::Restart)
            .Method("Rate", &Receiver::Rate)
            .Method("Sound", &Receiver::Sound)
            .Method("Volume", &Receiver::Volume);
    }
};

class UiLayoutTest : public VornTest::UiTest {
protected:
    static void SetUpTestSuite() { TypeRegistry::Instance().Register<Receiver>(); }
    InstantiateResult Build(const std::string& json) {
        std::string error;
        auto layout = Layout::Parse("test", json, error);
        EXPECT_NE(layout, nullptr) << error;
        if (!layout) return {};
        return LayoutBuilder(t.World(), t.systems.assets).Build(*layout, nullptr, nullptr);
    }
    LogCapture log;
};

const char* CONTROLS =
    R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "Receiver", "id": "game"}],
  "children": [
    {"name": "Restart", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]},
      {"type": "Image", "sprite": "Sprites/ui_rounded", "imageType": "Sliced", "border": [28, 28, 28, 28], "color": "#3366FF"},
      {"type": "Button", "id": "restart",
       "onClick": [{"target": "game", "method": "Restart"}, {"target": "game", "method": "Rate", "argument": 4}]}]},
    {"name": "Sound", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": false, "onValueChanged": [{"target": "game", "method": "Sound"}]}]},
    {"name": "Volume", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 0], "sizeDelta": [400, 100]},
      {"type": "Image", "imageType": "Filled", "fillAmount": 7},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "onValueChanged": [{"target": "game", "method": "Volume"}]}]}
  ]}]})";

TEST_F(UiLayoutTest, WidgetsFromALayoutCallTheirBoundMethods) {
    auto r = Build(CONTROLS);
    ASSERT_EQ(r.errors, 0);
    t.Step();
    auto* game = r.roots[0]->GetComponent<Receiver>();
    auto* image = r.roots[0]->Find("Restart")->GetComponent<Image>();
    EXPECT_EQ(image->imageType, ImageType::Sliced) << "enumerations by name";
    ASSERT_NE(image->sprite, nullptr) << "sprites by path";
    EXPECT_EQ(image->sprite->Width(), 64);
    EXPECT_EQ(r.roots[0]->Find("Volume")->GetComponent<Image>()->FillAmount(), 1) << "clamped when read";

    Tap({100, 50});
    EXPECT_EQ(game->restarts, 1);
    EXPECT_EQ(game->ratings, (std::vector<int>{4})) << "the fixed argument";
    Tap({350, 50});
    EXPECT_EQ(game->sounds, (std::vector<bool>{true})) << "the toggle's new value";
    Tap({700, 50});
    EXPECT_EQ(game->volumes, (std::vector<float>{5})) << "the slider's new value";

    // C++ listeners run beside the bindings, and removing them leaves the bindings.
    auto* button = r.roots[0]->Find("Restart")->GetComponent<Button>();
    int heard = 0;
    int id = button->onClick.AddListener([&] { ++heard; });
    button->Press();
    button->onClick.RemoveListener(id);
    button->Press();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(game->restarts, 3);
}

TEST_F(UiLayoutTest, BadBindingsAreErrorsThatNameTheProblem) {
    struct Case {
        const char* binding;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": "game", "method": "Restrat"})", "no bindable method 'Restrat'"},
        {R"({"target": "nobody", "method": "Restart"})", "no component with id 'nobody'"},
        {R"({"target": "game", "method": "Rate"})", "method 'Rate' takes int"},
        {R"({"target": "game", "method": "Rate", "argument": "five"})", "method 'Rate' takes int"},
        {R"({"method": "Restart"})", "expected {\"target\": id, \"method\": name}"},
    };
    for (const Case& c : cases) {
        log.Clear();
        auto r = Build(
            std::string(
                R"({"nodes": [{"name": "C", "components": [{"type": "Canvas"}, {"type": "Receiver", "id": "game"},
            {"type": "Button", "onClick": [)") +
            c.binding + "]}]}]}");
        EXPECT_GE(r.errors, 1) << c.binding;
        EXPECT_TRUE(log.Contains(c.message)) << c.binding;
        for (Node* n : r.roots) {
            n->GetComponent<Button>()->Press(); // an unresolved binding does nothing
            EXPECT_EQ(n->GetComponent<Receiver>()->restarts, 0);
            t.World().Destroy(n);
        }
        t.Step();
    }
}

} // namespace

namespace {

/// The demo screen at several screen sizes. With VORN_UI_SNAPSHOTS set to a folder, the frames
/// are also written there as PNG files to look at.
class UiDemoTest : public VornTest::UiTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    UiDemoTest() : UiTest(GetParam().first, GetParam().second) {}
    Vec2 CentreOf(Node* n) { return n->GetComponent<RectTransform>()->ScreenRect().Center(); }
};

TEST_P(UiDemoTest, LoadsCleanlyAndDrawsEveryWidgetKind) {
    auto layout = t.systems.assets->Load<Layout>("Scenes/UiDemo");
    ASSERT_NE(layout, nullptr);
    LogCapture log;
    auto r = LayoutBuilder(t.World(), t.systems.assets).Build(*layout, nullptr, nullptr);
    ASSERT_EQ(r.errors, 0);
    ASSERT_EQ(r.roots.size(), 2u);
    Node* ui = r.roots[0];
    EXPECT_NE(ui->GetComponentInChildren<Button>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Toggle>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Slider>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<ScrollView>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Joystick>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<CanvasGroup>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<RectMask>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Text>(), nullptr);
    EXPECT_NE(r.roots[1]->GetComponent<WorldText>(), nullptr);
    t.Step();

    const int w = GetParam().first, h = GetParam().second;
    auto draw = [&] {
        std::vector<UiDrawCommand> cmds;
        ui->GetComponent<Canvas>()->BuildUi(cmds);
        VornTest::SoftRaster raster(w, h);
        raster.Draw(cmds);
        return raster;
    };
    VornTest::SoftRaster frame = draw();
    // The progress bar is filled to 65 %: green at 30 % of its length, the dark track at 90 %.
    UiRect bar = ui->Find("Progress/Fill")->GetComponent<RectTransform>()->ScreenRect();
    Color filled = frame.At(static_cast<int>(bar.x + bar.width * 0.3f), static_cast<int>(bar.Center().y));
    Color empty = frame.At(static_cast<int>(bar.x + bar.width * 0.9f), static_cast<int>(bar.Center().y));
    EXPECT_NEAR(filled.g, 0xD9 / 255.0f, 0.02f);
    EXPECT_NEAR(empty.g, 0x10 / 255.0f, 0.02f);

    auto* scroll = ui->GetComponentInChildren<ScrollView>();
    Tap(CentreOf(ui->Find("LockedButton")));
    EXPECT_TRUE(ui->GetComponentInChildren<Toggle>()->IsOn()) << "the locked button does nothing";
    Tap(CentreOf(ui->Find("PlayButton")));
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 1e-4) << "PLAY is bound to the scroll view";

    if (const char* dir = std::getenv("VORN_UI_SNAPSHOTS")) {
        scroll->SetHorizontalNormalizedPosition(0);
        std::string path =
            std::string(dir) + "/UiDemo_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(draw().WritePng(path)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, UiDemoTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

} // namespace
