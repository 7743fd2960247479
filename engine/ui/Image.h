// Image: a coloured rectangle, optionally textured with a sprite ("Sprites/<name>"), drawn whole
// (Simple), as a nine-slice (Sliced, the border keeps its size while the middle stretches) or
// partly (Filled: horizontally, vertically or radially, by a fill amount in [0, 1]).
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/UiEnum.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
template <> struct UiEnumNames<ImageType> {
    static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <> struct FieldCodec<ImageType> : UiEnumCodec<ImageType> {};
template <> struct UiEnumNames<FillMethod> {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};
template <> struct FieldCodec<FillMethod> : UiEnumCodec<FillMethod> {};

class Image : public Graphic {
public:
    std::shared_ptr<Texture> sprite;
    /// (Named imageType: "type" in a layout names the component.)
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise (true) or counter-clockwise.
    bool fillClockwise = true;
    /// Simple images keep the sprite's aspect ratio inside the rectangle.
    bool preserveAspect = false;
    /// Sliced: border widths in sprite pixels (left, bottom, right, top).
    Vec4 border{0, 0, 0, 0};
    /// Sliced: sprite pixels per canvas unit (2 draws the border at half its pixel size).
    float pixelsPerUnit = 1;

    static void DeclareType(TypeBuilder<Image>& t);

    float FillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1]; a value that is not a number counts as 0.
    void SetFillAmount(float amount) { fillAmount_ = ClampFill(amount); }
    static float ClampFill(float amount);

    void SetSprite(std::shared_ptr<Texture> texture) { sprite = std::move(texture); }
    /// Loads a sprite by asset path ("Sprites/skin_03"); on failure logs and keeps the current one.
    bool LoadSprite(const std::string& path);
    /// Sizes the rectangle to the sprite's pixel size (over pixelsPerUnit).
    void SetNativeSize();

    void Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext& ctx) override;

    /// The fill's outline for a rectangle, in normalised coordinates (0..1 across the rectangle);
    /// empty when nothing is filled. Exposed for tests and for hit shapes.
    static std::vector<Vec2> FillPolygon(FillMethod method, int origin, bool clockwise, float amount);

protected:
    void OnCreate() override { fillAmount_ = ClampFill(fillAmount_); }

private:
    float fillAmount_ = 1;
};

} // namespace Engine
