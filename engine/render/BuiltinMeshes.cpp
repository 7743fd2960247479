// The built-in meshes, made on first use and shared while anyone holds them.
#include "engine/render/BuiltinMeshes.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

namespace {

struct MeshBuilder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> indices;

    uint32_t Add(Vec3 p, Vec3 n, Vec2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // A flat quad centred on c, `right` and `up` as seen from the side it faces (cameras look
    // along +z with x to the right, so that side's normal is up x right). Texture u runs along
    // right, v along up.
    void Quad(Vec3 c, Vec3 right, Vec3 up) {
        const Vec3 n = Vec3::Cross(up, right).Normalized();
        const uint32_t a = Add(c - right * 0.5f - up * 0.5f, n, {0, 0});
        Add(c + right * 0.5f - up * 0.5f, n, {1, 0});
        Add(c + right * 0.5f + up * 0.5f, n, {1, 1});
        Add(c - right * 0.5f + up * 0.5f, n, {0, 1});
        indices.insert(indices.end(), {a, a + 2, a + 1, a, a + 3, a + 2});
    }
    // A disc of radius 0.5 at height y facing up (+1) or down (-1).
    void Disc(float y, float facing, int slices) {
        const Vec3 n{0, facing, 0};
        const uint32_t centre = Add({0, y, 0}, n, {0.5f, 0.5f});
        const auto first = static_cast<uint32_t>(positions.size());
        for (int j = 0; j <= slices; ++j) {
            const float a = 2 * PI * static_cast<float>(j) / static_cast<float>(slices);
            Add({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n,
                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * facing * std::sin(a)});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            // With the angle running from +x towards +z, (centre, j + 1, j) faces up.
            if (facing > 0)
                indices.insert(indices.end(), {centre, first + j + 1, first + j});
            else
                indices.insert(indices.end(), {centre, first + j, first + j + 1});
        }
    }
    // The side of a body of revolution around y from the ring (r0, y0) up to the ring (r1, y1);
    // the outward normal of a slice at angle a is (cos a, normalY, sin a), normalised. Texture u
    // runs once around with the angle, v from the lower ring to the upper.
    void Side(int slices, float r0, float y0, float r1, float y1, float normalY) {
        const auto first = static_cast<uint32_t>(positions.size());
        for (int j = 0; j <= slices; ++j) {
            const float a = 2 * PI * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(a), s = std::sin(a);
            const Vec3 n = Vec3{c, normalY, s}.Normalized();
            const float u = static_cast<float>(j) / static_cast<float>(slices);
            Add({r0 * c, y0, r0 * s}, n, {u, 0});
            Add({r1 * c, y1, r1 * s}, n, {u, 1});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            const uint32_t b0 = first + 2 * j, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            // An upper ring of radius 0 (the cone's apex) leaves the first triangle empty.
            if (r1 > 0) indices.insert(indices.end(), {b0, t0, t1});
            indices.insert(indices.end(), {b0, t1, b1});
        }
    }
    std::shared_ptr<Mesh> Build() {
        auto mesh = Mesh::Create();
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

std::shared_ptr<Mesh> MakeCube() {
    MeshBuilder b;
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    b.Quad(X * 0.5f, Z, Y);
    b.Quad(X * -0.5f, Z * -1.0f, Y);
    b.Quad(Y * 0.5f, X, Z);
    b.Quad(Y * -0.5f, X, Z * -1.0f);
    b.Quad(Z * 0.5f, X * -1.0f, Y);
    b.Quad(Z * -0.5f, X, Y);
    return b.Build();
}

std::shared_ptr<Mesh> MakeSphere() {
    constexpr int SLICES = 24, STACKS = 16;
    MeshBuilder b;
    for (int i = 0; i <= STACKS; ++i) {
        const float polar = PI * static_cast<float>(i) / STACKS;
        for (int j = 0; j <= SLICES; ++j) {
            const float azimuth = 2 * PI * static_cast<float>(j) / SLICES;
            const Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                         std::sin(polar) * std::sin(azimuth)};
            b.Add(n * 0.5f, n, {static_cast<float>(j) / SLICES, 1 - static_cast<float>(i) / STACKS});
        }
    }
    constexpr uint32_t ROW = SLICES + 1;
    for (uint32_t i = 0; i < STACKS; ++i)
        for (uint32_t j = 0; j < SLICES; ++j) {
            const uint32_t a = i * ROW + j, c = a + ROW;
            // The pole rows collapse to a point: leave out their degenerate triangle.
            if (i != 0) b.indices.insert(b.indices.end(), {a, a + 1, c});
            if (i != STACKS - 1) b.indices.insert(b.indices.end(), {a + 1, c + 1, c});
        }
    return b.Build();
}

std::shared_ptr<Mesh> MakeCylinder() {
    constexpr int SLICES = 24;
    MeshBuilder b;
    b.Side(SLICES, 0.5f, -0.5f, 0.5f, 0.5f, 0);
    b.Disc(0.5f, 1, SLICES);
    b.Disc(-0.5f, -1, SLICES);
    return b.Build();
}

std::shared_ptr<Mesh> MakeCone() {
    constexpr int SLICES = 24;
    MeshBuilder b;
    // The slope rises 1 over a run of 0.5: the outward normal leans up by 0.5 per unit out.
    b.Side(SLICES, 0.5f, -0.5f, 0, 0.5f, 0.5f);
    b.Disc(-0.5f, -1, SLICES);
    return b.Build();
}

// An open trumpet: radius 0.08 at the foot (y = -0.5) flaring to 0.5 at the top (y = +0.5), the
// radius growing with the square of the height so the flare sits high, like a whirlwind's.
// Rings of quads along the profile, no caps; v runs from the foot (0) to the top (1).
std::shared_ptr<Mesh> MakeFunnel() {
    constexpr int SLICES = 40, RINGS = 10;
    constexpr float FOOT = 0.08f, TOP = 0.5f;
    auto radius = [](float t) { return FOOT + (TOP - FOOT) * t * t; };
    MeshBuilder b;
    for (int i = 0; i < RINGS; ++i) {
        const float t0 = static_cast<float>(i) / RINGS, t1 = static_cast<float>(i + 1) / RINGS;
        const float r0 = radius(t0), r1 = radius(t1);
        // Outward normal of the slope: (1, -dr/dy) in the profile plane, dr/dy = 2 (TOP - FOOT) t.
        const float slope = 2 * (TOP - FOOT) * 0.5f * (t0 + t1);
        const auto first = static_cast<uint32_t>(b.positions.size());
        b.Side(SLICES, r0, t0 - 0.5f, r1, t1 - 0.5f, -slope);
        // Side's v is 0..1 per ring; the funnel's runs over the whole height.
        for (auto k = first; k < b.positions.size(); ++k)
            b.uv[k].y = b.uv[k].y > 0.5f ? t1 : t0;
    }
    return b.Build();
}

std::shared_ptr<Mesh> MakePlane() {
    MeshBuilder b;
    b.Quad({}, {10, 0, 0}, {0, 0, 10});
    return b.Build();
}

std::shared_ptr<Mesh> MakeQuad() {
    MeshBuilder b;
    b.Quad({}, {1, 0, 0}, {0, 1, 0});
    return b.Build();
}

struct Entry {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    std::weak_ptr<Mesh> live;
};

struct Library {
    std::mutex mutex;
    Entry entries[7] = {{"Cube", MakeCube, {}}, {"Sphere", MakeSphere, {}}, {"Cylinder", MakeCylinder, {}},
                        {"Cone", MakeCone, {}}, {"Funnel", MakeFunnel, {}}, {"Plane", MakePlane, {}},
                        {"Quad", MakeQuad, {}}};

    static Library& Get() {
        static Library library;
        return library;
    }
};

} // namespace

std::shared_ptr<Mesh> BuiltinMesh(std::string_view path) {
    if (path.substr(0, BUILTIN_MESH_FOLDER.size()) != BUILTIN_MESH_FOLDER) return nullptr;
    const std::string_view name = path.substr(BUILTIN_MESH_FOLDER.size());
    Library& lib = Library::Get();
    std::lock_guard lock(lib.mutex);
    for (Entry& e : lib.entries) {
        if (name != e.name) continue;
        auto mesh = e.live.lock();
        if (!mesh) {
            mesh = e.make();
            e.live = mesh;
        }
        return mesh;
    }
    return nullptr;
}

const std::string& BuiltinMeshNames() {
    static const std::string names = [] {
        std::string s;
        for (const Entry& e : Library::Get().entries) {
            if (!s.empty()) s += ", ";
            s += std::string(BUILTIN_MESH_FOLDER) + e.name;
        }
        return s;
    }();
    return names;
}

} // namespace Engine
