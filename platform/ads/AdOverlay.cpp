// The placeholder ad page.
#include "platform/ads/AdOverlay.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace Platform {

using namespace Engine;

namespace {

RectTransform* Place(Node* node, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* r = node->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

Text* Label(Node* parent, const std::string& name, const std::string& text, float size, Vec2 anchor,
            Vec2 position) {
    Node* node = parent->GetWorld()->CreateNode(name, parent);
    Place(node, anchor, anchor, position, {960, size * 1.6f});
    auto* t = node->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::White();
    return t;
}

} // namespace

std::string AdOverlay::CountdownLabel(double remaining) {
    if (remaining <= 0) return "Reward earned";
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining - 1e-9))) + " s";
}

namespace {
Handle<AdOverlay>& ShownOverlay() {
    static Handle<AdOverlay> shown;
    return shown;
}
} // namespace

AdOverlay* AdOverlay::Shown() {
    return ShownOverlay().Get();
}

void AdOverlay::Build(SimulatedAdNetwork& sdk, AdKind kind) {
    ShownOverlay() = this;
    sdk_ = &sdk;
    kind_ = kind;
    Node* root = GetNode();
    World* world = root->GetWorld();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = SORT_ORDER;

    Node* page = world->CreateNode("Page", root);
    Place(page, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* backdrop = page->AddComponent<Image>();
    backdrop->color = {0.08f, 0.09f, 0.12f, 0.97f};
    auto* pageButton = page->AddComponent<Button>();
    pageButton->normalColor = pageButton->pressedColor = Color::White();
    pageButton->onClick.AddListener([this] {
        if (sdk_) sdk_->Click();
    });
    page_ = pageButton;

    Label(page, "Title", kind == AdKind::RewardedVideo ? "Rewarded video" : "Advertisement", 72, {0.5f, 0.5f},
          {0, 120});
    Label(page, "Subtitle", "Simulated ad network", 40, {0.5f, 0.5f}, {0, 20});
    if (kind == AdKind::RewardedVideo)
        countdown_ =
            Label(page, "Countdown", CountdownLabel(sdk.CountdownRemaining()), 48, {0.5f, 0.5f}, {0, -120});

    Node* close = world->CreateNode("Close", page);
    Place(close, {1, 1}, {1, 1}, {-90, -90}, {120, 120});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->color = {1, 1, 1, 0.25f};
    auto* closeButton = close->AddComponent<Button>();
    closeButton->onClick.AddListener([this] {
        if (sdk_) sdk_->Close();
    });
    close_ = closeButton;
    Label(close, "X", "X", 64, {0.5f, 0.5f}, {0, 0})->GetNode()->GetComponent<RectTransform>()->sizeDelta = {
        120, 120};
}

std::string AdOverlay::CountdownText() const {
    const Text* t = countdown_.Get();
    return t ? t->text : std::string();
}

void AdOverlay::OnUpdate() {
    if (sdk_ && kind_ == AdKind::RewardedVideo)
        if (Text* t = countdown_.Get()) t->text = CountdownLabel(sdk_->CountdownRemaining());
}

void AdOverlayPresenter::Open(SimulatedAdNetwork& sdk, AdKind kind) {
    Close();
    World* world = World::Current();
    if (!world) return;
    Node* node = world->CreateNode("AdOverlay");
    world->DontDestroyOnLoad(node);
    auto* overlay = node->AddComponent<AdOverlay>();
    overlay->Build(sdk, kind);
    overlay_ = overlay;
}

void AdOverlayPresenter::Close() {
    AdOverlay* overlay = overlay_.Get();
    overlay_.Reset();
    if (!overlay) return;
    overlay->Detach();
    if (World* world = overlay->GetNode()->GetWorld()) world->Destroy(overlay->GetNode());
}

} // namespace Platform
