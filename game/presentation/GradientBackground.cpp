// The gradient background quad: its mesh, its node, its scale and the colour fades.
#include "game/presentation/GradientBackground.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/Layers.h"

namespace Vorn {

using namespace Engine;

void GradientBackground::DeclareType(TypeBuilder<GradientBackground>& t) {
    t.Field("camera", &GradientBackground::camera)
        .Field("gradient", &GradientBackground::gradient)
        .Field("shader", &GradientBackground::shader)
        .Field("bgObj", &GradientBackground::bgObj)
        .Field("color0", &GradientBackground::color0)
        .Field("color1", &GradientBackground::color1);
}

void GradientBackground::OnEnable() {
    color0 = gradient.Evaluate(0);
    color1 = gradient.Evaluate(1);
    CreateOrGetBackgroundObject();
}

void GradientBackground::UpdateGradient() {
    CreateOrGetBackgroundObject();
}

void GradientBackground::SetGradient(const Gradient& g) {
    gradient = g;
    color0 = gradient.Evaluate(0);
    color1 = gradient.Evaluate(1);
    CreateOrGetBackgroundObject();
}

void GradientBackground::SetGradientColor(Color bottom, Color top) {
    color0 = bottom;
    color1 = top;
    CreateOrGetBackgroundObject();
}

void GradientBackground::FadeTo(const Gradient& g) {
    const Color newBottom = g.Evaluate(0), newTop = g.Evaluate(1);
    const Color oldBottom = color0, oldTop = color1;
    Handle<GradientBackground> self(this);
    auto tween = Tweens::Value(0, 1, 1.0f, [self, newBottom, newTop, oldBottom, oldTop](float t) {
        if (GradientBackground* b = self.Get()) {
            auto mix = [t](Color n, Color o) {
                return Color{n.r * t + o.r * (1 - t), n.g * t + o.g * (1 - t), n.b * t + o.b * (1 - t),
                             n.a * t + o.a * (1 - t)};
            };
            b->SetGradientColor(mix(newBottom, oldBottom), mix(newTop, oldTop));
        }
    });
    if (tween) tween->SetTarget(this);
}

void GradientBackground::CreateOrGetBackgroundObject() {
    if (!bgObj) bgObj = CreateGradientObject(100);
    if (!bgObj) return;
    if (auto* filter = bgObj->GetComponent<MeshFilter>()) filter->SetSharedMesh(CreateMesh(color0, color1));
    SetMeshLocalScale();
}

Node* GradientBackground::CreateGradientObject(float distance) {
    World* world = GetNode()->GetWorld();
    // Made under this node, so its placement is local to the camera from the start.
    Node* node = world->CreateNode("GradientBackgroundObject", GetNode());
    node->SetLocalRotation(Quat::Identity());
    node->SetLayer(Layers::Background);
    node->SetLocalPosition({0, 0, distance});
    node->AddComponent<MeshFilter>();
    auto* renderer = node->AddComponent<MeshRenderer>();
    CreateMeshRenderer(node);
    renderer->SetSharedMaterial(Material::Create(shader));
    return node;
}

void GradientBackground::CreateMeshRenderer(Node* _transform) {
    Node* node = _transform ? _transform : GetNode();
    auto* r = node->GetComponent<MeshRenderer>();
    if (!r) return;
    r->SetAllowOcclusionWhenDynamic(false);
    r->SetCastShadows(false);
    r->SetReceiveShadows(false);
    r->SetUseLightProbes(false);
    r->SetUseReflectionProbes(false);
}

void GradientBackground::SetMeshLocalScale() {
    if (!camera) {
        if (!reportedNoCamera_)
            Log::Error(Str("GradientBackground on '", GetNode()->Name(),
                           "' has no camera; the quad keeps its size"));
        reportedNoCamera_ = true;
        return;
    }
    if (!bgObj) return;
    camera->ResetAspect();
    float h = camera->OrthographicSize();
    float a = camera->Aspect();
    bgObj->SetLocalScale({2 * h * a, 2 * h, 0});
}

std::shared_ptr<Mesh> GradientBackground::CreateMesh(Color bottom, Color top) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetUV({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    mesh->SetColors({bottom, bottom, top, top});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

} // namespace Vorn
