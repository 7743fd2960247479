// Collider shapes and their hooks into the physics world.
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Shapes thinner than this along an axis would make Bullet divide by nearly nothing.
constexpr float MIN_EXTENT = 1e-3f;
// Upper limit for the collision margin. Thin boxes and hulls take less, so that the margin stays a
// fraction of their size.
constexpr float DEFAULT_MARGIN = 0.04f;

// Drops mirroring and keeps each axis at 0.001 or more, so a scale of (-2, 0, 1) becomes (2,
// 0.001, 1). BoxCollider also passes its size through here.
Vec3 AbsScale(Vec3 s) {
    return {std::max(std::fabs(s.x), MIN_EXTENT), std::max(std::fabs(s.y), MIN_EXTENT),
            std::max(std::fabs(s.z), MIN_EXTENT)};
}

float MaxOf(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}

// Appends a quad as two triangles wound so that their normal points along `outward`, whatever
// the handedness of the node's transform.
void AppendQuad(std::vector<Vec3>& positions, std::vector<int32_t>& indices, Vec3 a, Vec3 b, Vec3 c, Vec3 d,
                Vec3 outward) {
    // Taken before the insert: the arrays may already hold other surfaces, and the new indices
    // must point past them.
    auto base = static_cast<int32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    // A mirrored node reverses the winding of the corners. When the normal of a, b, c points
    // against `outward`, the last two indices of both triangles are swapped to turn them round.
    bool flip = Vec3::Dot(Vec3::Cross(b - a, c - a), outward) < 0;
    if (flip)
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The six faces of a local box (centre c, half extents h) in world space.
void AppendBox(const Node& node, Vec3 c, Vec3 h, std::vector<Vec3>& positions,
               std::vector<int32_t>& indices) {
    const Mat4& m = node.LocalToWorld();
    // The bits of i pick the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is therefore at +x, -y, +z.
    auto corner = [&](int i) {
        return m.MultiplyPoint3x4(
            {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
    };
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = corner(i);
    // A box is symmetric about its centre, so the vector from there to the middle of a face points
    // outward under rotation and mirroring alike.
    Vec3 centre = m.MultiplyPoint3x4(c);
    auto face = [&](int a, int b, int cc, int d) {
        Vec3 mid = (p[a] + p[b] + p[cc] + p[d]) * 0.25f;
        AppendQuad(positions, indices, p[a], p[b], p[cc], p[d], mid - centre);
    };
    // Corners go round the edge of the face (0, 1, 3, 2, not 0, 1, 2, 3), because AppendQuad
    // splits along the diagonal from its first to its third corner.
    face(0, 1, 3, 2); // -z
    face(4, 5, 7, 6); // +z
    face(0, 1, 5, 4); // -y
    face(2, 3, 7, 6); // +y
    face(0, 2, 6, 4); // -x
    face(1, 3, 7, 5); // +x
}

} // namespace

// Both CreateShape and AppendTriangles of MeshCollider rely on this before they read the arrays:
// it guarantees a first position, whole triangles and indices within range.
std::string CollisionMesh::Validate() const {
    if (positions.empty()) return "it has no positions";
    if (indices.empty()) return "it has no triangles";
    if (indices.size() % 3 != 0) return Str("its ", indices.size(), " indices are not whole triangles");
    for (const Vec3& p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "a position is not a finite number";
    const auto n = static_cast<int64_t>(positions.size());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || indices[i] >= n)
            return Str("index ", i, " is ", indices[i], ", outside the ", n, " positions");
    return "";
}

// ---------------------------------------------------------------------------------------------
// Collider

Collider::Collider() = default;

Collider::~Collider() {
    // The derived part is already destroyed here, so Unregister must not lead to a call of
    // CreateShape, which is pure virtual at this level.
    if (world_) world_->Unregister(*this);
}

const std::string& Collider::Tag() const {
    // The tag is returned by reference, so a collider without a node needs a string that outlives
    // the call.
    static const std::string none;
    return GetNode() ? GetNode()->Tag() : none;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->Register(*this);
    } else {
        // Shared by all colliders, so a scene full of them logs the missing physics system once.
        static bool warned = false;
        if (!warned)
            Log::Error("Colliders need the physics system: call Engine::InstallPhysics on the main loop");
        warned = true;
    }
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

// Builds nothing itself. The flag is set even with no world, so that a change made while the
// collider is outside is remembered.
void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->MarkPending(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 c) {
    if (center == c) return;
    center = c;
    ShapeChanged();
}

void Collider::SetFriction(float f) {
    friction = std::max(0.0f, f);
    ShapeChanged();
}

void Collider::SetBounciness(float b) {
    bounciness = std::clamp(b, 0.0f, 1.0f);
    ShapeChanged();
}

// ---------------------------------------------------------------------------------------------
// Box

void BoxCollider::SetSize(Vec3 s) {
    if (size == s) return;
    size = s;
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::CreateShape(PhysicsWorld& world, Vec3 scale, bool) {
    // Half extents with the scale baked in: size (1, 2, 1) at scale (2, 1, -1) gives (1, 1, 0.5).
    Vec3 half = Vec3::Scale(AbsScale(size), AbsScale(scale)) * 0.5f;
    // The first argument tells the kinds apart: 1 for boxes, 2 for spheres, 3 to 5 for capsules by
    // axis. A new kind needs a number of its own, or its dimensions could be mistaken for those of
    // another shape.
    return world.SharedShape(1, half, [half] {
        auto* box = new btBoxShape(detail::ToBt(half));
        float smallest = std::min({half.x, half.y, half.z});
        // Bullet keeps a box's margin inside its extents, so it must be smaller than the thinnest
        // half extent. A half extent of 0.01 gets a margin of 0.005 in place of 0.04.
        box->setMargin(std::min(DEFAULT_MARGIN, smallest * 0.5f));
        return box;
    });
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const {
    AppendBox(*GetNode(), center, size * 0.5f, positions, indices);
}

// ---------------------------------------------------------------------------------------------
// Sphere

void SphereCollider::SetRadius(float r) {
    if (radius == r) return;
    radius = r;
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::CreateShape(PhysicsWorld& world, Vec3 scale, bool) {
    // A Bullet sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
    // -3, 2) gives 1.5.
    float r = std::max(std::fabs(radius), MIN_EXTENT) * MaxOf(AbsScale(scale));
    return world.SharedShape(2, {r, 0, 0}, [r] { return new btSphereShape(r); });
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const {
    // The surface is approximated by the box around the sphere, which takes twelve triangles.
    float r = std::fabs(radius);
    AppendBox(*GetNode(), center, {r, r, r}, positions, indices);
}

// ---------------------------------------------------------------------------------------------
// Capsule

void CapsuleCollider::SetRadius(float r) {
    if (radius == r) return;
    radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (height == h) return;
    height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error(Str("CapsuleCollider on '", GetNode() ? GetNode()->Name() : "", "': direction ", axis,
                       " is not 0 (x), 1 (y) or 2 (z); keeping ", direction));
        return;
    }
    if (direction == axis) return;
    direction = axis;
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> CapsuleCollider::CreateShape(PhysicsWorld& world, Vec3 scale, bool) {
    // SetDirection refuses other values, but the field can also be filled through DeclareType,
    // which does not pass through that check.
    int axis = std::clamp(direction, 0, 2);
    Vec3 s = AbsScale(scale);
    float along = s[axis];
    // The two axes other than `axis`, wrapping round: for axis 2 these are 0 and 1. The larger one
    // scales the radius, since the cross-section must stay a circle.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::fabs(radius), MIN_EXTENT) * across;
    // Bullet's capsule height leaves out the caps, while `height` includes them. Height 2 and
    // radius 0.5 at scale 1 leave a cylinder of 1; when the caps use up the whole height it is 0
    // and the shape is a sphere.
    float cylinder = std::max(std::fabs(height) * along - 2 * r, 0.0f);
    return world.SharedShape(3 + axis, {r, cylinder, 0}, [r, cylinder, axis]() -> btCollisionShape* {
        if (axis == 0) return new btCapsuleShapeX(r, cylinder);
        if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
        return new btCapsuleShape(r, cylinder);
    });
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const {
    int axis = std::clamp(direction, 0, 2);
    float r = std::fabs(radius);
    Vec3 half{r, r, r};
    // Never shorter than the caps, to match CreateShape: height 0.6 with radius 0.5 still reaches
    // 0.5 each way.
    half[axis] = std::max(std::fabs(height) * 0.5f, r);
    AppendBox(*GetNode(), center, half, positions, indices);
}

// ---------------------------------------------------------------------------------------------
// Mesh

struct MeshCollider::TriangleData {
    // The order of these members matters. Bullet reads the mesh's vectors in place through
    // `array`, and `tree` refers to `array`, so they must be destroyed from last to first.
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    // The tree belongs to the old mesh. Shapes already handed out share ownership of it and stay
    // valid until they are released.
    triangles_.reset();
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> positions, std::vector<int32_t> indices) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->positions = std::move(positions);
    mesh->indices = std::move(indices);
    SetMesh(std::shared_ptr<const CollisionMesh>(std::move(mesh)));
}

void MeshCollider::SetConvex(bool c) {
    if (convex == c) return;
    convex = c;
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> MeshCollider::CreateShape(PhysicsWorld&, Vec3 scale, bool dynamicBody) {
    const std::string name = GetNode() ? GetNode()->Name() : "";
    if (!mesh_) return nullptr; // not given yet: collides with nothing until SetMesh
    if (std::string problem = mesh_->Validate(); !problem.empty()) {
        Log::Error(Str("MeshCollider on '", name, "': the mesh cannot be used (", problem,
                       "); it collides with nothing"));
        return nullptr;
    }
    Vec3 s = AbsScale(scale);
    // Bullet's triangle tree shape is meant for bodies that are not moved by forces, so a dynamic
    // body gets a hull even when `convex` is off.
    if (convex || dynamicBody) {
        // CreateShape runs again at each rebuild; the flag keeps this to one warning per collider.
        if (!convex && !warnedConcave_) {
            Log::Warning(
                Str("MeshCollider on '", name,
                    "': a non-convex mesh cannot move with a dynamic body; it collides as its convex hull"));
            warnedConcave_ = true;
        }
        // The hull is shrunk by its margin so that its rounded surface lies on the mesh's own.
        std::vector<Vec3> scaled;
        scaled.reserve(mesh_->positions.size());
        Vec3 mn = Vec3::Scale(mesh_->positions[0], s), mx = mn;
        for (const Vec3& p : mesh_->positions) {
            scaled.push_back(Vec3::Scale(p, s));
            for (int a = 0; a < 3; ++a) {
                mn[a] = std::min(mn[a], scaled.back()[a]);
                mx[a] = std::max(mx[a], scaled.back()[a]);
            }
        }
        // The thinnest side of the bounds limits the margin: a plate 0.1 thick gets at most 0.01.
        float smallest = std::max(std::min({mx.x - mn.x, mx.y - mn.y, mx.z - mn.z}), MIN_EXTENT);
        btConvexHullComputer computer;
        // Returns how far the faces were really moved inward, which can be less than asked because
        // 0.25 limits it to a quarter of the distance from the centre to the nearest face. The
        // margin must use this result.
        float margin =
            computer.compute(&scaled[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(scaled.size()),
                             std::min(DEFAULT_MARGIN, smallest * 0.1f), 0.25f);
        // Fewer than four points enclose no volume. The second attempt does not shrink, so here
        // the margin lies outside the points.
        if (computer.vertices.size() < 4) {
            // Flat or degenerate: keep the points as they are with a thin margin.
            computer.compute(&scaled[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(scaled.size()), 0,
                             0);
            margin = std::min(DEFAULT_MARGIN, smallest * 0.1f);
        }
        if (computer.vertices.size() == 0) {
            Log::Error(Str("MeshCollider on '", name, "': the mesh has no volume to collide with"));
            return nullptr;
        }
        // The stride is that of btVector3, which has a fourth, padding float. The shape copies the
        // points, so `computer` may go out of scope.
        auto hull = std::make_shared<btConvexHullShape>(&computer.vertices[0].x(), computer.vertices.size(),
                                                        static_cast<int>(sizeof(btVector3)));
        hull->setMargin(std::max(margin, 1e-4f));
        return hull;
    }
    // Built once without scale, as building a tree is costly; a later change of scale only needs a
    // new wrapper around it.
    if (!triangles_) {
        auto data = std::make_shared<TriangleData>();
        data->mesh = mesh_;
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh_->indices.size() / 3), const_cast<int*>(mesh_->indices.data()),
            static_cast<int>(3 * sizeof(int32_t)), static_cast<int>(mesh_->positions.size()),
            const_cast<float*>(&mesh_->positions[0].x), static_cast<int>(sizeof(Vec3)));
        data->tree = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
        triangles_ = std::move(data);
    }
    // Points at the tree but owns the whole TriangleData, so the mesh and array live as long as
    // the shape does.
    if (s == Vec3::One()) return std::shared_ptr<btCollisionShape>(triangles_, triangles_->tree.get());
    auto data = triangles_;
    // The wrapper holds a plain pointer to the tree. Capturing `data` in the deleter keeps the
    // tree alive until the wrapper is gone.
    return std::shared_ptr<btCollisionShape>(
        new btScaledBvhTriangleMeshShape(data->tree.get(), detail::ToBt(s)),
        [data](btCollisionShape* shape) { delete shape; });
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& positions, std::vector<int32_t>& indices) const {
    // Adds nothing for an unusable mesh, and stays silent because CreateShape logs the reason.
    if (!mesh_ || !mesh_->Validate().empty()) return;
    const Mat4& m = GetNode()->LocalToWorld();
    auto base = static_cast<int32_t>(positions.size());
    // The centre is a local offset, so it is added before the node's transform. Triangles keep the
    // mesh's own winding.
    for (const Vec3& p : mesh_->positions)
        positions.push_back(m.MultiplyPoint3x4(p + center));
    for (int32_t i : mesh_->indices)
        indices.push_back(base + i);
}

} // namespace Engine
