// Things the canvas draws and the event system hits. A Graphic fills a mesh in its node's local
// space (canvas units); the canvas moves it to screen pixels, multiplies in group opacity and
// batches consecutive pieces that share a texture and a clip rectangle.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/render/UiDraw.h"
#include "engine/ui/UiMath.h"

#include <memory>
#include <vector>

namespace Engine {

/// What a graphic may need to know while it builds its mesh.
struct UiDrawContext {
    UiMatrix toScreen; ///< the graphic's local space to screen pixels
    float scale = 1;   ///< screen pixels per canvas unit
};

/// Triangles in local space, in runs of one texture each (null: untextured).
class UiMeshBuilder {
public:
    struct Run {
        std::shared_ptr<Texture> texture;
        std::vector<UiVertex> vertices;
        std::vector<uint32_t> indices;
    };
    /// Starts (or continues) the run for this texture.
    Run& RunFor(const std::shared_ptr<Texture>& texture);
    /// Axis-aligned quad: position rectangle and uv rectangle (uv origin bottom-left).
    void Quad(const std::shared_ptr<Texture>& texture, const UiRect& pos, const UiRect& uv, Color color);
    /// Convex polygon as a fan from its first point.
    void Fan(const std::shared_ptr<Texture>& texture, const std::vector<Vec2>& pos,
             const std::vector<Vec2>& uv, Color color);
    std::vector<Run>& Runs() { return runs_; }
    void Clear() { runs_.clear(); }

private:
    std::vector<Run> runs_;
};

/// Anything the event system can hit: graphics and invisible touch zones (the joystick).
class UiHitArea {
public:
    virtual ~UiHitArea() = default;
    virtual bool IsRaycastTarget() const = 0;
    virtual bool HitTest(Vec2 local, const UiRect& rect) const { return rect.Contains(local); }
};

class Graphic : public Component, public UiHitArea {
public:
    Color color = Color::White();
    /// Whether touches stop at this graphic (and go to the widget that owns it).
    bool raycastTarget = true;

    template <typename T> static void DeclareGraphicFields(TypeBuilder<T>& t) {
        t.Field("color", static_cast<Color T::*>(&T::color))
            .Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
    }

    /// Extra colour multiplied in when drawing; widgets use it for pressed and disabled states.
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    void SetAlpha(float alpha) { color.a = alpha; }

    bool IsRaycastTarget() const override { return raycastTarget; }
    /// Builds the mesh for the node's rectangle.
    virtual void Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext& ctx) = 0;

protected:
    Color DrawColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

private:
    Color tint_ = Color::White();
};

} // namespace Engine
