// Mesh building for graphics.
#include "engine/ui/Graphic.h"

namespace Engine {

// Collects triangles into runs of one texture each. Quad and Fan get their run here, and only the
// last run is considered for reuse, which preserves draw order: textures A, B, A make three runs,
// not two. The returned reference points into runs_, so adding another run can invalidate it.
UiMeshBuilder::Run& UiMeshBuilder::RunFor(const std::shared_ptr<Texture>& texture) {
    if (runs_.empty() || runs_.back().texture != texture) runs_.push_back(Run{texture, {}, {}});
    return runs_.back();
}

void UiMeshBuilder::Quad(const std::shared_ptr<Texture>& texture, const UiRect& p, const UiRect& uv,
                         Color color) {
    if (p.width == 0 || p.height == 0) return;
    Run& r = RunFor(texture);
    // Indices count from the start of the run, so they are offset by the vertices already in it.
    auto base = static_cast<uint32_t>(r.vertices.size());
    r.vertices.push_back({{p.XMin(), p.YMin()}, {uv.XMin(), uv.YMin()}, color});
    r.vertices.push_back({{p.XMax(), p.YMin()}, {uv.XMax(), uv.YMin()}, color});
    r.vertices.push_back({{p.XMax(), p.YMax()}, {uv.XMax(), uv.YMax()}, color});
    r.vertices.push_back({{p.XMin(), p.YMax()}, {uv.XMin(), uv.YMax()}, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        r.indices.push_back(base + i);
}

void UiMeshBuilder::Fan(const std::shared_ptr<Texture>& texture, const std::vector<Vec2>& pos,
                        const std::vector<Vec2>& uv, Color color) {
    if (pos.size() < 3 || uv.size() != pos.size()) return;
    Run& r = RunFor(texture);
    auto base = static_cast<uint32_t>(r.vertices.size());
    for (size_t i = 0; i < pos.size(); ++i)
        r.vertices.push_back({pos[i], uv[i], color});
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (uint32_t i = 1; i + 1 < pos.size(); ++i) {
        r.indices.push_back(base);
        r.indices.push_back(base + i);
        r.indices.push_back(base + i + 1);
    }
}

} // namespace Engine
