// Materials: a shader with its property values. Copyable: a copy starts with the same values and
// is edited independently. The colour ("_Color") and the main texture offset travel per instance
// when objects are drawn instanced, so objects whose materials differ only in those still share
// one draw call.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {

class RenderTexture;

class Material {
public:
    explicit Material(std::shared_ptr<Engine::Shader> shader = nullptr);
    Material(const Material& other);
    Material& operator=(const Material& other);
    static std::shared_ptr<Material> Create(std::shared_ptr<Engine::Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }
    /// A new material with the same shader and values.
    static std::shared_ptr<Material> Copy(const Material& source) {
        return std::make_shared<Material>(source);
    }

    const std::shared_ptr<Engine::Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Engine::Shader> shader);

    /// "_Color", white by default.
    Color GetColor() const { return color_; }
    void SetColor(Color c) {
        color_ = c;
        ++instanceVersion_;
    }
    /// "_MainTex"; null samples white.
    const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> texture);
    Vec2 MainTextureOffset() const { return mainOffset_; }
    void SetMainTextureOffset(Vec2 offset) {
        mainOffset_ = offset;
        ++instanceVersion_;
    }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
    /// "_Color" sets the colour; any other name a vector property.
    void SetColor(const std::string& name, Color c);
    void SetVector(const std::string& name, Vec4 value);
    Vec4 GetVector(const std::string& name) const;
    bool HasVector(const std::string& name) const { return vectors_.count(name) > 0; }
    /// "_MainTex" sets the main texture.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void SetTexture(const std::string& name, const std::shared_ptr<RenderTexture>& texture);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    /// "_MainTex" sets the main texture offset; other names the vector property NAME_Offset.
    void SetTextureOffset(const std::string& name, Vec2 offset);
    Vec2 GetTextureOffset(const std::string& name) const;

    /// The shader's queue unless set here; -1 goes back to the shader's.
    int RenderQueue() const;
    void SetRenderQueue(int queue);

    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, Vec4, std::less<>>& Vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const { return textures_; }

    /// Changes whenever something that is not per-instance changes (shader, textures, properties).
    uint64_t StateVersion() const { return stateVersion_; }
    /// Changes whenever the per-instance values change (colour, main texture offset).
    uint64_t InstanceVersion() const { return instanceVersion_; }
    /// Hash of everything drawn from one batch's first material (not colour or main offset).
    uint64_t StateHash() const;
    /// Whether two materials draw identically apart from the per-instance colour and offset.
    static bool SameState(const Material& a, const Material& b);

private:
    void Touch() { ++stateVersion_; }

    std::shared_ptr<Engine::Shader> shader_;
    Color color_ = Color::White();
    std::shared_ptr<Texture> mainTexture_;
    Vec2 mainOffset_;
    int renderQueue_ = -1;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    uint64_t stateVersion_ = 1;
    uint64_t instanceVersion_ = 1;
    mutable uint64_t hashVersion_ = 0;
    mutable uint64_t hash_ = 0;
};

} // namespace Engine
