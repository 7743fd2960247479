// Image geometry: simple, nine-slice and filled (horizontal, vertical, radial).
#include "engine/ui/Image.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine {

void Image::DeclareType(TypeBuilder<Image>& t) {
    DeclareGraphicFields(t);
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("border", &Image::border)
        .Field("pixelsPerUnit", &Image::pixelsPerUnit);
}

float Image::ClampFill(float amount) {
    return std::isnan(amount) ? 0.0f : Clamp01(amount);
}

bool Image::LoadSprite(const std::string& path) {
    AssetStore* store = AssetStore::Current();
    if (!store) {
        Log::Error(Str("Image: cannot load sprite '", path, "' without an asset store"));
        return false;
    }
    auto texture = store->Load<Texture>(path);
    if (!texture) return false;
    sprite = std::move(texture);
    return true;
}

void Image::SetNativeSize() {
    RectTransform* rt = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    if (!rt || !sprite) return;
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(sprite->Width()) / ppu, static_cast<float>(sprite->Height()) / ppu};
}

namespace {

/// Where a ray from the centre of the square [-1, 1]^2 at `degrees` leaves it.
Vec2 SquareBoundary(float degrees) {
    float r = degrees * DEG2RAD;
    Vec2 d{std::cos(r), std::sin(r)};
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}

Vec2 CornerAt(float degrees) {
    float r = degrees * DEG2RAD;
    return {std::cos(r) > 0 ? 1.0f : -1.0f, std::sin(r) > 0 ? 1.0f : -1.0f};
}

UiRect FitAspect(const UiRect& r, const Texture& t) {
    float aspect = static_cast<float>(t.Width()) / static_cast<float>(t.Height());
    if (r.height <= 0 || r.width <= 0) return r;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

} // namespace

std::vector<Vec2> Image::FillPolygon(FillMethod method, int origin, bool clockwise, float amount) {
    const float a = ClampFill(amount);
    if (a <= 0) return {};
    if (a >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    switch (method) {
    case FillMethod::Horizontal:
        if (origin == 1) return {{1 - a, 0}, {1, 0}, {1, 1}, {1 - a, 1}};
        return {{0, 0}, {a, 0}, {a, 1}, {0, 1}};
    case FillMethod::Vertical:
        if (origin == 1) return {{0, 1 - a}, {1, 1 - a}, {1, 1}, {0, 1}};
        return {{0, 0}, {1, 0}, {1, a}, {0, a}};
    case FillMethod::Radial360: {
        static constexpr float START[] = {270, 0, 90, 180}; // bottom, right, top, left
        const float start = START[origin >= 0 && origin < 4 ? origin : 0];
        const float sweep = a * 360.0f;
        // The fill sweeps in the square [-1, 1]^2 and is then stretched over the rectangle, so a
        // quarter fill always covers a quarter of the area.
        std::vector<Vec2> sq{{0, 0}, SquareBoundary(start)};
        if (clockwise) {
            for (float c = std::floor((start - 45) / 90) * 90 + 45; start - c < sweep; c -= 90)
                sq.push_back(CornerAt(c));
            sq.push_back(SquareBoundary(start - sweep));
        } else {
            for (float c = std::ceil((start - 45) / 90) * 90 + 45; c - start < sweep; c += 90)
                sq.push_back(CornerAt(c));
            sq.push_back(SquareBoundary(start + sweep));
        }
        for (auto& p : sq)
            p = {(p.x + 1) * 0.5f, (p.y + 1) * 0.5f};
        return sq;
    }
    }
    return {};
}

void Image::Populate(UiMeshBuilder& mesh, const UiRect& rect, const UiDrawContext&) {
    const Color col = DrawColor();
    const std::shared_ptr<Texture>& tex = sprite;
    UiRect r = rect;
    if (preserveAspect && sprite && imageType != ImageType::Sliced) r = FitAspect(rect, *sprite);

    if (imageType == ImageType::Filled) {
        auto poly = FillPolygon(fillMethod, fillOrigin, fillClockwise, fillAmount_);
        if (poly.empty()) return;
        std::vector<Vec2> pos;
        for (const Vec2& p : poly)
            pos.push_back(r.PointAt(p));
        mesh.Fan(tex, pos, poly, col);
        return;
    }

    const bool sliced = imageType == ImageType::Sliced && sprite &&
                        (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    if (!sliced) {
        mesh.Quad(tex, r, {0, 0, 1, 1}, col);
        return;
    }
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    const float tw = static_cast<float>(sprite->Width()), th = static_cast<float>(sprite->Height());
    float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (l + rr > r.width && l + rr > 0) {
        float f = r.width / (l + rr);
        l *= f;
        rr *= f;
    }
    if (b + t > r.height && b + t > 0) {
        float f = r.height / (b + t);
        b *= f;
        t *= f;
    }
    const float xs[4] = {r.XMin(), r.XMin() + l, r.XMax() - rr, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + b, r.YMax() - t, r.YMax()};
    const float us[4] = {0, border.x / tw, 1 - border.z / tw, 1};
    const float vs[4] = {0, border.y / th, 1 - border.w / th, 1};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
            mesh.Quad(tex, UiRect::MinMax({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}),
                      UiRect::MinMax({us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}), col);
}

} // namespace Engine
