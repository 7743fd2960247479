// Shader source parsing (pragmas, includes) and the global shader values.
#include "engine/render/Shader.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <sstream>

namespace Engine {

namespace {

ShaderGlobals& GlobalStore() {
    static ShaderGlobals globals;
    return globals;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool ExpandIncludes(AssetStore& store, const std::string& path, std::string& out, int depth) {
    if (depth > 8) {
        Log::Error(Str("Shader '", path, "': includes nest deeper than 8 files (an include loop?)"));
        return false;
    }
    auto text = store.ReadText(path, {".glsl", ""});
    if (!text) return false;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        auto w = Words(line);
        if (w.size() == 2 && w[0] == "#include") {
            std::string name = w[1];
            if (name.size() < 3 || name.front() != '"' || name.back() != '"') {
                Log::Error(Str("Shader '", path, "': bad include line '", line, "'"));
                return false;
            }
            name = name.substr(1, name.size() - 2);
            if (name.size() > 5 && name.substr(name.size() - 5) == ".glsl") name.resize(name.size() - 5);
            if (!ExpandIncludes(store, "Shaders/" + name, out, depth + 1)) {
                Log::Error(Str("Shader '", path, "': include '", w[1], "' could not be read"));
                return false;
            }
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

} // namespace

std::optional<std::string> LoadShaderSource(AssetStore& store, const std::string& path) {
    std::string out;
    if (!ExpandIncludes(store, path, out, 0)) return std::nullopt;
    return out;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& source) {
    auto shader = std::make_shared<Shader>();
    shader->name_ = name;
    std::istringstream in(source);
    std::string line, body;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto w = Words(line);
        if (w.size() >= 2 && w[0] == "#pragma" && w[1] == "vorn") {
            auto bad = [&] {
                Log::Error(Str("Shader '", name, "' line ", lineNo, ": unknown pragma '", line, "' ignored"));
            };
            std::string key = w.size() > 2 ? w[2] : "";
            std::string val = w.size() > 3 ? w[3] : "";
            ShaderState& st = shader->state_;
            if (key == "queue" && w.size() == 4) {
                if (val == "background")
                    st.queue = QUEUE_BACKGROUND;
                else if (val == "geometry")
                    st.queue = QUEUE_GEOMETRY;
                else if (val == "transparent")
                    st.queue = QUEUE_TRANSPARENT;
                else {
                    try {
                        st.queue = std::stoi(val);
                    } catch (...) {
                        bad();
                    }
                }
            } else if (key == "blend" && (val == "alpha" || val == "off") && w.size() == 4) {
                st.blend = val == "alpha";
            } else if (key == "zwrite" && (val == "on" || val == "off") && w.size() == 4) {
                st.zwrite = val == "on";
            } else if (key == "ztest" && (val == "lequal" || val == "always") && w.size() == 4) {
                st.ztest = val == "always" ? DepthTest::Always : DepthTest::LessEqual;
            } else if (key == "cull" && (val == "back" || val == "front" || val == "off") && w.size() == 4) {
                st.cull = val == "back" ? CullMode::Back : val == "front" ? CullMode::Front : CullMode::Off;
            } else if (key == "tag" && w.size() == 4) {
                shader->tags_.push_back(val);
            } else if (key == "default" && w.size() >= 5 && w.size() <= 8) {
                std::vector<float> v;
                try {
                    for (size_t i = 4; i < w.size(); ++i)
                        v.push_back(std::stof(w[i]));
                    shader->defaults_[val] = v;
                } catch (...) {
                    bad();
                }
            } else {
                bad();
            }
            body += '\n'; // keeps line numbers of compile errors right
            continue;
        }
        body += line;
        body += '\n';
    }
    shader->source_ = std::move(body);
    return shader;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    AssetStore* store = AssetStore::Current();
    if (!store) {
        Log::Error(Str("Shader '", name, "' requested with no asset store running"));
        return nullptr;
    }
    return store->Load<Shader>("Shaders/" + name);
}

bool Shader::HasTag(const std::string& tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

const std::vector<float>* Shader::Default(const std::string& uniform) const {
    auto it = defaults_.find(uniform);
    return it == defaults_.end() ? nullptr : &it->second;
}

void Shader::SetGlobalFloat(const std::string& name, float value) {
    GlobalStore().floats[name] = value;
}
void Shader::SetGlobalVector(const std::string& name, Vec4 value) {
    GlobalStore().vectors[name] = value;
}
void Shader::SetGlobalMatrix(const std::string& name, const Mat4& value) {
    GlobalStore().matrices[name] = value;
}
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    GlobalStore().textures[name] = std::move(texture);
}
void Shader::SetGlobalTexture(const std::string& name, const std::shared_ptr<RenderTexture>& texture) {
    GlobalStore().textures[name] = texture ? texture->ColorTexture() : nullptr;
}

std::optional<float> Shader::GetGlobalFloat(const std::string& name) {
    auto& g = GlobalStore().floats;
    auto it = g.find(name);
    return it == g.end() ? std::nullopt : std::optional<float>(it->second);
}
std::optional<Vec4> Shader::GetGlobalVector(const std::string& name) {
    auto& g = GlobalStore().vectors;
    auto it = g.find(name);
    return it == g.end() ? std::nullopt : std::optional<Vec4>(it->second);
}
std::optional<Mat4> Shader::GetGlobalMatrix(const std::string& name) {
    auto& g = GlobalStore().matrices;
    auto it = g.find(name);
    return it == g.end() ? std::nullopt : std::optional<Mat4>(it->second);
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& name) {
    auto& g = GlobalStore().textures;
    auto it = g.find(name);
    return it == g.end() ? nullptr : it->second;
}

void Shader::ClearGlobals() {
    GlobalStore() = {};
}
const ShaderGlobals& Shader::Globals() {
    return GlobalStore();
}

} // namespace Engine
