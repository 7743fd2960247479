// Meshes: which share an uploaded geometry (and so can be drawn together), bounds, bad indices.
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace Engine;
using VornTest::CubeMesh;

TEST(MeshTest, UniformTextureCoordinatesBecomeAnOffsetOnSharedGeometry) {
    auto red = CubeMesh({5.5f / 256, 0.5f});
    auto blue = CubeMesh({12.5f / 256, 0.5f});
    ASSERT_NE(red->Geometry(), nullptr);
    EXPECT_EQ(red->Geometry(), blue->Geometry());
    EXPECT_EQ(red->UvOffset(), (Vec2{5.5f / 256, 0.5f}));
    EXPECT_EQ(blue->UvOffset(), (Vec2{12.5f / 256, 0.5f}));

    // Varying coordinates are part of the geometry.
    auto varied = CubeMesh();
    std::vector<Vec2> uv = varied->UV();
    uv[0] = {0, 0};
    varied->SetUV(uv);
    EXPECT_NE(varied->Geometry(), red->Geometry());
    EXPECT_EQ(varied->UvOffset(), (Vec2{}));

    // An edit makes the mesh leave the shared geometry; undoing it brings it back.
    auto moved = CubeMesh({5.5f / 256, 0.5f});
    std::vector<Vec3> p = moved->Vertices();
    for (auto& v : p)
        v.y += 1;
    moved->SetVertices(p);
    EXPECT_NE(moved->Geometry(), red->Geometry());
    for (auto& v : p)
        v.y -= 1;
    moved->SetVertices(p);
    EXPECT_EQ(moved->Geometry(), red->Geometry());
}

TEST(MeshTest, GeometryIsReleasedWithItsLastMesh) {
    size_t before = LiveGeometryCount();
    {
        auto a = CubeMesh({0.1f, 0.5f});
        std::vector<Vec3> p = a->Vertices();
        p[0].x = 42; // unlike any other test's cube
        a->SetVertices(p);
        auto b = std::make_shared<Mesh>(*a);
        a->Geometry();
        b->Geometry();
        EXPECT_EQ(LiveGeometryCount(), before + 1);
    }
    EXPECT_EQ(LiveGeometryCount(), before);
}

TEST(MeshTest, BoundsAndRefusedIndices) {
    auto m = Mesh::Create();
    m->SetVertices({{-1, 0, 2}, {3, 4, 2}, {1, -2, 6}});
    EXPECT_EQ(m->GetBounds().center, (Vec3{1, 1, 4}));
    EXPECT_EQ(m->GetBounds().extents, (Vec3{2, 3, 2}));
    // A rotated, scaled and moved box keeps enclosing the points.
    Bounds b = m->GetBounds().Transformed(Mat4::TRS({10, 0, 0}, Quat::Euler(0, 90, 0), {2, 2, 2}));
    EXPECT_NEAR(b.center.x, 18, 1e-4);
    EXPECT_NEAR(b.extents.x, 4, 1e-4);
    EXPECT_NEAR(b.extents.z, 4, 1e-4);

    LogCapture log;
    m->SetTriangles({0, 1, 3});
    EXPECT_TRUE(m->Triangles().empty());
    m->SetTriangles({0, 1, 2, 0});
    EXPECT_EQ(m->Triangles().size(), 3u);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
    // Normals or colours of the wrong length are left out of the geometry rather than read past.
    m->SetNormals({{0, 1, 0}});
    ASSERT_NE(m->Geometry(), nullptr);
    EXPECT_TRUE(m->Geometry()->normals.empty());
}
