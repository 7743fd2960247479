// Toggles, sliders and scroll views: values, listeners, dragging, coasting; and the UI tweens.
#include "UiTestSupport.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

using namespace Engine;

namespace {

class WidgetTest : public VornTest::UiTest {};

TEST_F(WidgetTest, ToggleFlipsOnTapAndReportsOnlyRealChanges) {
    Node* canvas = MakeCanvas();
    Node* n = MakeBox(canvas, "toggle", {0, 0, 200, 200});
    Node* check = MakeBox(n, "check", {50, 50, 100, 100});
    auto* toggle = n->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Image>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });

    Tap({100, 100});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->GetComponent<Image>()->Enabled()) << "the check mark follows the state";
    Tap({100, 100});
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_FALSE(check->GetComponent<Image>()->Enabled());
}

TEST_F(WidgetTest, SliderFollowsTheFingerWithinItsRange) {
    Node* canvas = MakeCanvas();
    Node* n = MakeBox(canvas, "slider", {100, 100, 800, 60});
    Node* area = MakeRect(n, "fill area", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Node* fill = MakeRect(area, "fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    auto* slider = n->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    Down({300, 130});
    EXPECT_NEAR(slider->Value(), 12.5f, 1e-4) << "pressing sets the value at once";
    Move({2000, 130});
    EXPECT_EQ(slider->Value(), 20) << "clamped at the end";
    Move({2100, 130});
    Up({2100, 130});
    EXPECT_EQ(heard.size(), 2u) << "no report while the value stays put";
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax.x, 1, 1e-6);

    slider->wholeNumbers = true;
    slider->SetValue(13.4f);
    EXPECT_EQ(slider->Value(), 13);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->Size().x, 240, 1e-3) << "the fill stretches to 30 %";
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->Value(), 10) << "not a number falls to the minimum";
}

class ScrollTest : public VornTest::UiTest {
protected:
    void SetUp() override {
        Node* canvas = MakeCanvas();
        Node* view = MakeBox(canvas, "view", {0, 600, 1080, 800});
        content = MakeRect(view, "content", {0, 0}, {0, 1}, {0, 0}, {3240, 0}, {0, 0.5f})
                      ->GetComponent<RectTransform>();
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](Vec2 p) { heard.push_back(p.x); });
    }
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<float> heard;
};

TEST_F(ScrollTest, NormalisedPositionMovesTheContentAndIsReported) {
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, -1080, 1e-3);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition.x, -2160, 1e-3);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f})) << "reported once per change";

    content->sizeDelta.x = 500;
    EXPECT_EQ(scroll->HorizontalNormalizedPosition(), 0) << "content narrower than the view reads 0";
}

TEST_F(ScrollTest, DragCoastsAfterReleaseAndSettles) {
    Down({800, 1000});
    DragTo({800, 1000}, {260, 1000}, 6);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.25f, 1e-3) << "the content follows the finger";
    Up({260, 1000});
    float atRelease = scroll->HorizontalNormalizedPosition();
    t.Step(5);
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), atRelease + 0.01f) << "it coasts on";
    t.Step(600);
    float settled = scroll->HorizontalNormalizedPosition();
    EXPECT_EQ(scroll->Velocity(), (Vec2{0, 0}));
    EXPECT_LE(settled, 1.0f + 1e-4f);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), settled);
}

TEST_F(ScrollTest, PulledPastTheStartItSpringsBack) {
    scroll->inertia = false;
    Down({200, 1000});
    DragTo({200, 1000}, {800, 1000}, 6);
    float pulled = content->anchoredPosition.x;
    EXPECT_GT(pulled, 0) << "elastic: it gives a little";
    EXPECT_LT(pulled, 600) << "but less than the finger moved";
    Up({800, 1000});
    t.Step(120);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 0.5f);

    scroll->movementType = ScrollMovement::Clamped;
    Down({200, 1000});
    DragTo({200, 1000}, {800, 1000}, 3);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3) << "clamped: not at all";
    Up({800, 1000});
}

TEST_F(ScrollTest, TweensReachTheirEndAndDieWithTheirTarget) {
    UiTweens::HorizontalNormalizedPosition(scroll, 1, 0.5f);
    t.Step(40);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 1e-4);

    Node* canvas = scroll->GetNode()->Parent();
    Node* pic = MakeBox(canvas, "pic", {0, 0, 10, 10});
    auto* img = pic->GetComponent<Image>();
    img->imageType = ImageType::Filled;
    img->SetFillAmount(0);
    UiTweens::FillAmount(img, 3, 0.2f);
    auto* group = canvas->AddComponent<CanvasGroup>();
    UiTweens::Fade(group, 0, 0.2f);
    auto* picRect = pic->GetComponent<RectTransform>();
    UiTweens::AnchorPos(picRect, {5, 150}, 0.2f);
    t.Step(20);
    EXPECT_EQ(img->FillAmount(), 1);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(picRect->anchoredPosition, (Vec2{5, 150}));

    UiTweens::Fade(img, 0, 1);
    t.Step(2);
    ASSERT_EQ(t.systems.tweens->ActiveCount(), 1u);
    t.World().Destroy(pic);
    t.Step(2);
    EXPECT_EQ(t.systems.tweens->ActiveCount(), 0u) << "the fade died with its image";
}

} // namespace
