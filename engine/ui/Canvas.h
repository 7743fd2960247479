// The canvas: root of a UI tree, scaled from its reference resolution to the screen, drawn by the
// renderer as one UI layer after the 3D scene. Also the group-opacity and clipping components.
//
// Scaling rule (match width or height): with the screen W x H pixels and the reference
// resolution RW x RH, the scale (pixels per canvas unit) is
//     exp(lerp(ln(W / RW), ln(H / RH), matchWidthOrHeight))
// so 0 keeps the canvas exactly RW units wide (the height follows the screen's aspect), 1 keeps
// it RH units high, and values between blend the two geometrically. The default is 0: the game's
// screens are laid out for a 1080-unit-wide portrait page (the shop's pages are 1080 units wide).
//
// Draw order: canvases by sort order, equal orders in hierarchy order; inside a canvas, nodes in
// hierarchy order (a parent before its children, later siblings on top). A canvas below another
// canvas is not a layer of its own: it is laid out and drawn as part of the outer one.
#pragma once

#include "engine/render/UiDraw.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <functional>

namespace Engine {

class Canvas : public Component, public UiLayer {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    int sortOrder = 0;

    static void DeclareType(TypeBuilder<Canvas>& t);

    /// Pixels per canvas unit for a screen size (see the rule above).
    static float ScaleFor(Vec2 screenPixels, Vec2 reference, float match);
    /// Current pixels per canvas unit.
    float ScaleFactor() const;
    /// The canvas size in canvas units (the screen divided by the scale).
    Vec2 Size() const;
    /// Size in canvas units of the current screen for a canvas (null: one pixel per unit).
    static Vec2 ScreenSizeInUnits(const Canvas* canvas);
    /// The frame that a canvas gives its children: (0, 0, width, height), identity matrix.
    static UiFrame FrameForSize(Vec2 size);
    UiFrame RootFrame() const { return FrameForSize(Size()); }
    /// True unless an enabled canvas sits above this one.
    bool IsRootCanvas() const;

    int SortOrder() const override { return sortOrder; }
    void BuildUi(std::vector<UiDrawCommand>& out) override;

    /// Enabled root canvases, bottom first (sort order, then hierarchy order).
    static std::vector<Canvas*> RootCanvasesInOrder();
    /// Registers the root canvases with the renderer's layer list in that order.
    static void SyncLayerOrder();

    /// The topmost hit area under a screen point, or none.
    struct Hit {
        Node* node = nullptr;
        Component* area = nullptr;
    };
    Hit Raycast(Vec2 screen) const;

    /// State handed down the tree while walking it.
    struct WalkState {
        UiFrame frame;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool clipped = false;
        UiRect clip; ///< screen pixels
    };
    /// Visits the active UI tree in draw order; return false to skip a node's children.
    void Walk(const std::function<bool(Node&, const WalkState&)>& fn) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void WalkNode(Node& node, const WalkState& parent, bool isRoot,
                  const std::function<bool(Node&, const WalkState&)>& fn) const;
};

/// Group opacity: multiplies the opacity of everything below it, and can make the group's
/// widgets non-interactable or let touches pass through it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Stops the groups above from affecting this one.
    bool ignoreParentGroups = false;

    static void DeclareType(TypeBuilder<CanvasGroup>& t);
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    /// Combined group state at a node: every enabled group on it and above (up to one that ignores
    /// its parents) is applied.
    static void GroupStateAt(const Node& node, float& alpha, bool& interactable, bool& blocksRaycasts);
};

/// Clips the node's descendants (and touches on them) to the node's rectangle on screen.
class RectMask : public Component {
public:
    static void DeclareType(TypeBuilder<RectMask>&) {}
};

} // namespace Engine
