// Scroll view: a content rectangle moved inside a viewport by dragging, with inertia after the
// finger lets go and an elastic pull back when it was dragged past an end. The normalised
// position runs from 0 (content's left or bottom edge at the viewport's) to 1 (right or top edge
// at the viewport's); content no larger than the viewport reads 0. Listeners hear of every
// change of the normalised position. It runs on real time: the game's time scale does not slow it.
#pragma once

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
template <> struct UiEnumNames<ScrollMovement> {
    static constexpr const char* names[] = {"Unrestricted", "Elastic", "Clamped"};
};
template <> struct FieldCodec<ScrollMovement> : UiEnumCodec<ScrollMovement> {};

class ScrollView : public Component, public DragHandler {
public:
    Handle<RectTransform> content;
    /// The visible window; null uses the scroll view's own rectangle.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    ScrollMovement movementType = ScrollMovement::Elastic;
    /// Seconds the elastic pull back takes, roughly.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    UiEvent<Vec2> onValueChanged;

    static void DeclareType(TypeBuilder<ScrollView>& t);

    Vec2 NormalizedPosition() const;
    /// Moves the content (stopping any coasting); listeners hear of it when the position changes.
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    /// Coasting speed in viewport units per second.
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    /// Content and viewport rectangles in the viewport's local space.
    bool Bounds(UiRect& view, UiRect& contentRect) const;
    /// How far the content must move (viewport units) to be back within bounds after moving by delta.
    Vec2 OutOfBounds(Vec2 delta) const;
    /// Moves the content by a vector in viewport units.
    void MoveContent(Vec2 delta);
    bool PointerInView(Vec2 screen, Vec2& local) const;
    void NotifyIfMoved();

    bool dragging_ = false;
    Vec2 pointerStart_;  ///< viewport units
    Vec2 contentStart_;  ///< content offset (viewport units) when the drag began
    Vec2 contentOffset_; ///< where the drag has put the content, before rubber-banding
    Vec2 lastContentPos_;
    Vec2 velocity_;
    Vec2 lastNotified_{-1e9f, -1e9f};
};

} // namespace Engine
