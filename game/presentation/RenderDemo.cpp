// The demonstration scene's voxel model and piece field.
#include "game/presentation/RenderDemo.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "geometry/geometry.h"

#include <cmath>
#include <vector>

namespace Vorn {

using namespace Engine;

namespace {

std::shared_ptr<Texture> DefaultPaletteTexture() {
    std::vector<uint8_t> palette(GEOMETRY_PALETTE_BYTES);
    getDefaultPalette(palette.data());
    TextureDesc d;
    d.width = 256;
    d.height = 1;
    d.filter = TextureFilter::Point;
    d.wrap = TextureWrap::Clamp;
    d.srgb = true;
    d.mipmaps = false;
    return Texture::Create(d, palette.data());
}

// The last mesh of the geometry library as a Mesh.
std::shared_ptr<Mesh> TakeLibraryMesh() {
    int v = getVertexCount(), n = getIndexCount();
    std::vector<float> pos(static_cast<size_t>(v) * 3), nrm(static_cast<size_t>(v) * 3),
        uv(static_cast<size_t>(v) * 2);
    std::vector<int32_t> idx(static_cast<size_t>(n));
    getMesh(pos.data(), nrm.data(), uv.data(), idx.data());
    std::vector<Vec3> p, q;
    std::vector<Vec2> t;
    for (int i = 0; i < v; ++i) {
        p.push_back({pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
        q.push_back({nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]});
        t.push_back({uv[i * 2], uv[i * 2 + 1]});
    }
    auto mesh = Mesh::Create();
    mesh->SetVertices(std::move(p));
    mesh->SetNormals(std::move(q));
    mesh->SetUV(std::move(t));
    mesh->SetTriangles(std::vector<uint32_t>(idx.begin(), idx.end()));
    return mesh;
}

struct Grid {
    std::vector<uint8_t> cells = std::vector<uint8_t>(GEOMETRY_GRID_BYTES, 0);
    int xm = 63, xM = 0, ym = 63, yM = 0, zm = 63, zM = 0;
    void Set(int x, int y, int z, int c) {
        if (x < 0 || y < 0 || z < 0 || x > 63 || y > 63 || z > 63) return;
        cells[static_cast<size_t>(x + 64 * y + 4096 * z)] = static_cast<uint8_t>(c);
        xm = std::min(xm, x), xM = std::max(xM, x), ym = std::min(ym, y), yM = std::max(yM, y);
        zm = std::min(zm, z), zM = std::max(zM, z);
    }
    void Box(int x0, int y0, int z0, int x1, int y1, int z1, int c) {
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    Set(x, y, z, c);
    }
};

// Palette colour indices of the geometry library's default palette (index = entry + 1).
constexpr int WARM_WHITE = 1, GREY = 3, RED = 6, ORANGE = 7, YELLOW = 8, LIME = 9, GREEN = 10, SKY = 12,
              BLUE = 13, PURPLE = 14, PINK = 15, BROWN = 16;

void BuildHouse(Grid& g) {
    g.Box(0, 0, 0, 13, 0, 11, GREY);       // plinth
    g.Box(1, 1, 1, 12, 7, 10, WARM_WHITE); // walls
    for (int i = 0; i < 6; ++i)            // stepped roof
        g.Box(0 + i, 8 + i, 0, 13 - i, 8 + i, 11, RED);
    g.Box(5, 1, 0, 8, 5, 0, BROWN); // door
    g.Box(2, 4, 0, 3, 5, 0, SKY);   // windows
    g.Box(10, 4, 0, 11, 5, 0, SKY);
    g.Box(13, 4, 3, 13, 5, 4, SKY);
    g.Box(13, 4, 7, 13, 5, 8, SKY);
    g.Box(0, 4, 3, 0, 5, 4, SKY);
    g.Box(0, 4, 7, 0, 5, 8, SKY);
    g.Box(10, 10, 7, 11, 14, 8, GREY); // chimney
}

void BuildTree(Grid& g) {
    g.Box(3, 0, 3, 4, 6, 4, BROWN);
    for (int z = 0; z <= 7; ++z)
        for (int y = 5; y <= 12; ++y)
            for (int x = 0; x <= 7; ++x) {
                float dx = static_cast<float>(x) - 3.5f, dy = static_cast<float>(y) - 8.5f,
                      dz = static_cast<float>(z) - 3.5f;
                if (dx * dx + dy * dy * 1.2f + dz * dz <= 16.5f)
                    g.Set(x, y, z, (x + y + z) % 5 == 0 ? LIME : GREEN);
            }
}

void BuildGround(Grid& g) {
    for (int z = 0; z < 48; ++z)
        for (int x = 0; x < 48; ++x)
            g.Set(x, 0, z, ((x / 4 + z / 4) % 2) ? GREEN : LIME);
}

std::shared_ptr<Mesh> BaseCube() {
    static std::shared_ptr<Mesh> cube = [] {
        Grid g;
        g.Set(0, 0, 0, 1);
        makeMesh(g.cells.data(), 0, 0, 0, 0, 0, 0);
        return TakeLibraryMesh();
    }();
    return cube;
}

// A small deterministic generator so the scene looks the same on every run.
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

} // namespace

std::shared_ptr<Material> MakeDefaultPaletteMaterial(std::shared_ptr<Shader> shader) {
    auto m = Material::Create(std::move(shader));
    m->SetMainTexture(DefaultPaletteTexture());
    return m;
}

std::shared_ptr<Mesh> MakeVoxelCubeMesh(int color) {
    auto base = BaseCube();
    auto mesh = std::make_shared<Mesh>(*base);
    float u = (static_cast<float>(color) - 0.5f) * 0.00390625f;
    mesh->SetUV(std::vector<Vec2>(base->Vertices().size(), Vec2{u, 0.5f}));
    return mesh;
}

void DemoVoxelModel::DeclareType(TypeBuilder<DemoVoxelModel>& t) {
    t.Field("shader", &DemoVoxelModel::shader).Field("shape", &DemoVoxelModel::shape);
}

void DemoVoxelModel::OnCreate() {
    Grid g;
    if (shape == "house")
        BuildHouse(g);
    else if (shape == "tree")
        BuildTree(g);
    else if (shape == "ground")
        BuildGround(g);
    else {
        Log::Error(Str("DemoVoxelModel on '", GetNode()->Name(), "': unknown shape '", shape,
                       "' (house, tree or ground); nothing built"));
        return;
    }
    makeMesh(g.cells.data(), g.xm, g.xM, g.ym, g.yM, g.zm, g.zM);
    GetNode()->AddComponent<MeshFilter>()->SetSharedMesh(TakeLibraryMesh());
    GetNode()->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeDefaultPaletteMaterial(shader));
}

void DemoPieceField::DeclareType(TypeBuilder<DemoPieceField>& t) {
    t.Field("shader", &DemoPieceField::shader)
        .Field("count", &DemoPieceField::count)
        .Field("innerRadius", &DemoPieceField::innerRadius)
        .Field("outerRadius", &DemoPieceField::outerRadius)
        .Field("pieceScale", &DemoPieceField::pieceScale)
        .Field("spin", &DemoPieceField::spin);
}

void DemoPieceField::OnCreate() {
    static const int COLORS[] = {RED, ORANGE, YELLOW, LIME, GREEN, SKY, BLUE, PURPLE, PINK, WARM_WHITE};
    auto material = MakeDefaultPaletteMaterial(shader);
    World* world = GetNode()->GetWorld();
    Lcg rng{12345u};
    for (int i = 0; i < count; ++i) {
        float angle = rng.Next() * 2 * PI;
        float r = innerRadius + (outerRadius - innerRadius) * std::sqrt(rng.Next());
        Node* piece = world->CreateNode("Piece", GetNode());
        piece->SetLocalPosition({std::cos(angle) * r, rng.Next() * 0.15f, std::sin(angle) * r});
        piece->SetLocalEulerAngles({0, rng.Next() * 360.0f, 0});
        piece->SetLocalScale(Vec3::One() * pieceScale);
        int color = COLORS[static_cast<int>(rng.Next() * 10) % 10];
        piece->AddComponent<MeshFilter>()->SetSharedMesh(MakeVoxelCubeMesh(color));
        piece->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
}

void DemoPieceField::OnUpdate() {
    if (spin != 0)
        GetNode()->SetLocalRotation(Quat::AngleAxis(spin * Time::DeltaTime(), Vec3::Up()) *
                                    GetNode()->LocalRotation());
}

} // namespace Vorn
