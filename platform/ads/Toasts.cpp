// Toast notices.
#include "platform/ads/Toasts.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Platform {

using namespace Engine;

namespace {
/// Above the game's screens and above a full-screen ad page (30000): a notice about an ad shows on it.
constexpr int TOAST_SORT_ORDER = 30001;
} // namespace

LocalToasts::LocalToasts(bool drawn) : drawn_(drawn), ticker_([this](double now) { Tick(now); }) {}

LocalToasts::~LocalToasts() {
    Dismiss();
}

void LocalToasts::Show(const std::string& message) {
    Log::Info("Toast: " + message);
    if (current_)
        queue_.push_back(message);
    else
        Present(message, Time::RealtimeSinceStartup());
}

void LocalToasts::Tick(double now) {
    if (!current_ || now + 1e-9 < until_) return;
    Dismiss();
    if (queue_.empty()) return;
    std::string next = std::move(queue_.front());
    queue_.pop_front();
    Present(next, now);
}

void LocalToasts::Present(const std::string& message, double now) {
    current_ = message;
    until_ = now + SHORT_DURATION;
    shown_.push_back(message);
    World* world = drawn_ ? World::Current() : nullptr;
    if (!world) return;
    Node* root = world->CreateNode("Toast");
    world->DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortOrder = TOAST_SORT_ORDER;
    Node* box = world->CreateNode("Box", root);
    auto* r = box->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0};
    r->pivot = {0.5f, 0};
    r->anchoredPosition = {0, 220};
    r->sizeDelta = {900, 120};
    auto* back = box->AddComponent<Image>();
    back->color = {0.2f, 0.2f, 0.2f, 0.9f};
    back->raycastTarget = false; // a notice never takes touches
    Node* label = world->CreateNode("Text", box);
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = message;
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    view_ = root;
}

void LocalToasts::Dismiss() {
    current_.reset();
    Node* view = view_.Get();
    view_.Reset();
    if (view && view->GetWorld()) view->GetWorld()->Destroy(view);
}

} // namespace Platform
