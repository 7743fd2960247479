// World-space text meshes.
#include "engine/ui/WorldText.h"

#include "engine/core/Node.h"

#include <cmath>

namespace Engine {

void WorldText::DeclareType(TypeBuilder<WorldText>& t) {
    t.Field("text", &WorldText::text)
        .Field("font", &WorldText::font)
        .Field("fontSize", &WorldText::fontSize)
        .Field("pixelSize", &WorldText::pixelSize)
        .Field("color", &WorldText::color)
        .Field("alignment", &WorldText::alignment)
        .Field("lineSpacing", &WorldText::lineSpacing)
        .Field("outlineColor", &WorldText::outlineColor)
        .Field("outlineWidth", &WorldText::outlineWidth);
}

UiMeshBuilder WorldText::BuildMesh() {
    UiMeshBuilder mesh;
    if (text.empty() || !(fontSize > 0)) return mesh;
    Font* f = font ? font.get() : nullptr;
    if (!f) {
        if (!defaultFont_) defaultFont_ = Font::Default();
        f = defaultFont_.get();
    }
    if (!f) return mesh;
    TextLayoutSettings s;
    s.pixelSize = Font::ClampPixelSize(pixelSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    TextLayout layout = TextLayout::Build(*f, text, s);
    const float upp = fontSize / static_cast<float>(layout.pixelSize);
    // A layout box of no size puts the alignment point on the node's origin.
    const Vec2 origin{0, 0};
    if (outlineWidth > 0 && outlineColor.a > 0) {
        float w = outlineWidth / upp;
        const Color oc = outlineColor.WithAlpha(outlineColor.a * color.a);
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                if (ox || oy)
                    AppendTextQuads(mesh, layout, origin, upp,
                                    {static_cast<float>(ox) * w, static_cast<float>(oy) * w}, oc);
    }
    AppendTextQuads(mesh, layout, origin, upp, {0, 0}, color);
    return mesh;
}

void WorldText::BuildWorldUi(std::vector<WorldUiCommand>& out) {
    Node* node = GetNode();
    if (!node || !IsActiveAndEnabled() || color.a <= 0) return;
    UiMeshBuilder mesh = BuildMesh();
    for (auto& run : mesh.Runs()) {
        WorldUiCommand cmd;
        cmd.model = node->LocalToWorld();
        cmd.layer = node->Layer();
        cmd.draw.texture = run.texture;
        cmd.draw.vertices = std::move(run.vertices);
        cmd.draw.indices = std::move(run.indices);
        out.push_back(std::move(cmd));
    }
}

} // namespace Engine
