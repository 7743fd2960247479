// Material values and the state hash used to batch draws.
#include "engine/render/Material.h"

#include "engine/render/RenderTexture.h"

#include <cstring>
#include <functional>

namespace Engine {

namespace {
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
uint64_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
} // namespace

Material::Material(std::shared_ptr<Engine::Shader> shader) : shader_(std::move(shader)) {}

Material::Material(const Material& other)
    : shader_(other.shader_), color_(other.color_), mainTexture_(other.mainTexture_),
      mainOffset_(other.mainOffset_), renderQueue_(other.renderQueue_), floats_(other.floats_),
      vectors_(other.vectors_), textures_(other.textures_) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    shader_ = other.shader_;
    color_ = other.color_;
    mainTexture_ = other.mainTexture_;
    mainOffset_ = other.mainOffset_;
    renderQueue_ = other.renderQueue_;
    floats_ = other.floats_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    Touch();
    ++instanceVersion_;
    return *this;
}

void Material::SetShader(std::shared_ptr<Engine::Shader> shader) {
    shader_ = std::move(shader);
    Touch();
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    mainTexture_ = std::move(texture);
    Touch();
}

void Material::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
    Touch();
}

float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& name, Color c) {
    if (name == "_Color") return SetColor(c);
    SetVector(name, {c.r, c.g, c.b, c.a});
}

void Material::SetVector(const std::string& name, Vec4 value) {
    vectors_[name] = value;
    Touch();
}

Vec4 Material::GetVector(const std::string& name) const {
    if (name == "_Color") return {color_.r, color_.g, color_.b, color_.a};
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vec4{} : it->second;
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (name == "_MainTex") return SetMainTexture(std::move(texture));
    textures_[name] = std::move(texture);
    Touch();
}

void Material::SetTexture(const std::string& name, const std::shared_ptr<RenderTexture>& texture) {
    SetTexture(name, texture ? texture->ColorTexture() : nullptr);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    if (name == "_MainTex") return mainTexture_;
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(const std::string& name, Vec2 offset) {
    if (name == "_MainTex") return SetMainTextureOffset(offset);
    SetVector(name + "_Offset", {offset.x, offset.y, 0, 0});
}

Vec2 Material::GetTextureOffset(const std::string& name) const {
    if (name == "_MainTex") return mainOffset_;
    Vec4 v = GetVector(name + "_Offset");
    return {v.x, v.y};
}

int Material::RenderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->RenderQueue() : QUEUE_GEOMETRY;
}

void Material::SetRenderQueue(int queue) {
    renderQueue_ = queue < 0 ? -1 : queue;
    Touch();
}

uint64_t Material::StateHash() const {
    if (hashVersion_ == stateVersion_) return hash_;
    uint64_t h = 0;
    h = Mix(h, reinterpret_cast<uintptr_t>(shader_.get()));
    h = Mix(h, reinterpret_cast<uintptr_t>(mainTexture_.get()));
    h = Mix(h, static_cast<uint64_t>(renderQueue_ + 1));
    std::hash<std::string> hs;
    for (auto& [k, v] : floats_)
        h = Mix(Mix(h, hs(k)), FloatBits(v));
    for (auto& [k, v] : vectors_)
        h = Mix(Mix(Mix(Mix(Mix(h, hs(k)), FloatBits(v.x)), FloatBits(v.y)), FloatBits(v.z)), FloatBits(v.w));
    for (auto& [k, v] : textures_)
        h = Mix(Mix(h, hs(k)), reinterpret_cast<uintptr_t>(v.get()));
    hash_ = h;
    hashVersion_ = stateVersion_;
    return h;
}

bool Material::SameState(const Material& a, const Material& b) {
    if (&a == &b) return true;
    if (a.shader_ != b.shader_ || a.mainTexture_ != b.mainTexture_ || a.renderQueue_ != b.renderQueue_)
        return false;
    if (a.floats_ != b.floats_ || a.textures_ != b.textures_) return false;
    if (a.vectors_.size() != b.vectors_.size()) return false;
    for (auto ia = a.vectors_.begin(), ib = b.vectors_.begin(); ia != a.vectors_.end(); ++ia, ++ib)
        if (ia->first != ib->first || !(ia->second == ib->second)) return false;
    return true;
}

} // namespace Engine
