// Shadow casters: camera and texture set-up, and the values published after each render.
#include "game/presentation/ShadowCaster.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Vorn {

using namespace Engine;

Mat4 ShadowBiasMatrix() {
    Mat4 m;
    m.At(0, 0) = 0.5f;
    m.At(0, 3) = 0.5f;
    m.At(1, 1) = 0.5f;
    m.At(1, 3) = 0.5f;
    m.At(2, 2) = 0.5f;
    m.At(2, 3) = 0.5f;
    return m;
}

void ProjectedShadow::UpdateResources() {
    if (!cam) {
        Camera* c = GetNode()->GetComponent<Camera>();
        if (!c) {
            Log::Error(
                Str(TypeName(), " on '", GetNode()->Name(), "' needs a Camera on the same node; no shadow"));
            return;
        }
        cam = c;
        cam->SetReplacementShader(shader, "");
    }
    std::shared_ptr<RenderTexture>& target = Target();
    if (!target || target->Width() != 1024) target = RenderTexture::Create(TargetDesc());
    if (cam->TargetTexture() != target) cam->SetTargetTexture(target);
}

void ProjectedShadow::OnPostRenderCamera(Camera& camera) {
    if (!Enabled() || !cam) return;
    Mat4 view = cam->WorldToCameraMatrix();
    Mat4 projection = cam->ProjectionMatrix();
    Mat4 biasProjection = Bias() * projection;
    Shader::SetGlobalMatrix("_ShadowMatrix", biasProjection * view);
    Shader::SetGlobalTexture("_ShadowTex", Target());
    PublishStrength();
}

void ShadowCaster::DeclareType(TypeBuilder<ShadowCaster>& t) {
    t.Field("shadowBias", &ShadowCaster::shadowBias)
        .Field("shadowStrength", &ShadowCaster::shadowStrength)
        .Field("shader", &ShadowCaster::shader)
        .Field("cam", &ShadowCaster::cam);
}

RenderTextureDesc ShadowCaster::TargetDesc() const {
    return {.width = 1024,
            .height = 512,
            .depthBits = 16,
            .format = RenderTextureFormat::Depth,
            .srgb = false,
            .wrap = TextureWrap::Clamp,
            .filter = TextureFilter::Point,
            .useMipMap = false,
            .autoGenerateMips = false};
}

void ShadowCaster::PublishStrength() {
    Shader::SetGlobalFloat("_ShadowBias", shadowBias);
    Shader::SetGlobalFloat("_OneMinusShadowStrength", 1.0f - 0.5f * shadowStrength);
}

void SimpleShadowCaster::DeclareType(TypeBuilder<SimpleShadowCaster>& t) {
    t.Field("shadowStrength", &SimpleShadowCaster::shadowStrength)
        .Field("shader", &SimpleShadowCaster::shader)
        .Field("cam", &SimpleShadowCaster::cam);
}

RenderTextureDesc SimpleShadowCaster::TargetDesc() const {
    return {.width = 1024,
            .height = 512,
            .depthBits = 0,
            .format = RenderTextureFormat::ARGB32,
            .srgb = false,
            .wrap = TextureWrap::Clamp,
            .filter = TextureFilter::Bilinear,
            .useMipMap = false,
            .autoGenerateMips = false};
}

void SimpleShadowCaster::PublishStrength() {
    Shader::SetGlobalFloat("_ShadowStrength", 0.5f * shadowStrength);
}

} // namespace Vorn
