#include "tests/engine/render/RenderFixture.h"

namespace VornTest {

using namespace Engine;

std::shared_ptr<Mesh> CubeMesh(Vec2 uv) {
    std::vector<Vec3> p, n;
    std::vector<uint32_t> idx;
    // Each face: four corners seen from outside, wound clockwise on screen.
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& a : axes) {
        Vec3 u = std::fabs(a.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::Cross(a, u);
        uint32_t base = static_cast<uint32_t>(p.size());
        Vec3 c = a * 0.5f;
        p.push_back(c - u * 0.5f - v * 0.5f);
        p.push_back(c + u * 0.5f - v * 0.5f);
        p.push_back(c + u * 0.5f + v * 0.5f);
        p.push_back(c - u * 0.5f + v * 0.5f);
        for (int i = 0; i < 4; ++i)
            n.push_back(a);
        // (b - a) x (c - a) must point out of the cube.
        Vec3 cross = Vec3::Cross(p[base + 1] - p[base], p[base + 2] - p[base]);
        if (Vec3::Dot(cross, a) > 0)
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    auto mesh = Mesh::Create();
    mesh->SetVertices(p);
    mesh->SetNormals(n);
    mesh->SetUV(std::vector<Vec2>(p.size(), uv));
    mesh->SetTriangles(idx);
    return mesh;
}

RenderLoop::RenderLoop(RenderOptions::Backend backend, int width, int height, GlApi api) {
    RenderOptions o;
    o.backend = backend;
    o.headless = true;
    o.width = width;
    o.height = height;
    o.audio = false;
    o.glApi = api;
    setup = RenderSetup::Install(loop.loop, o);
}

Camera* RenderLoop::AddCamera(Vec3 position) {
    Node* n = loop.World().CreateNode("Camera");
    n->SetPosition(position);
    return n->AddComponent<Camera>();
}

Node* RenderLoop::AddObject(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vec3 position,
                            int layer) {
    Node* n = loop.World().CreateNode("Object");
    n->SetPosition(position);
    n->SetLayer(layer);
    n->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    n->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return n;
}

} // namespace VornTest
