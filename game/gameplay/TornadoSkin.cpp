// The equipped skin's look applied to the tornado's parts.
#include "game/gameplay/TornadoSkin.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/persistence/Profile.h"

#include <memory>

namespace Vorn {

using Engine::Color;
using Engine::Log;
using Engine::Str;

namespace {

std::vector<Engine::MeshRenderer*> RenderersOf(const std::vector<Engine::Handle<Engine::Node>>& nodes) {
    std::vector<Engine::MeshRenderer*> out;
    for (const auto& h : nodes)
        if (Engine::Node* n = h.Get())
            for (Engine::MeshRenderer* r : n->GetComponentsInChildren<Engine::MeshRenderer>(true))
                out.push_back(r);
    return out;
}

/// Gives every renderer one shared copy of the first one's material, in colour c; the copy (null
/// when no renderer has a material).
std::shared_ptr<Engine::Material> Tint(const std::vector<Engine::MeshRenderer*>& renderers, Color c) {
    std::shared_ptr<Engine::Material> copy;
    for (Engine::MeshRenderer* r : renderers) {
        if (!r->SharedMaterial()) continue;
        if (!copy) {
            copy = Engine::Material::Copy(*r->SharedMaterial());
            copy->SetColor(c);
        }
        r->SetSharedMaterial(copy);
    }
    return copy;
}

/// A funnel wall takes the tint and, where the look has bands, band colour k for its swirl.
void TintWall(const std::vector<Engine::Handle<Engine::Node>>& nodes, Color c, const SkinLook& look,
              size_t k) {
    auto copy = Tint(RenderersOf(nodes), c);
    if (copy && !look.bands.empty()) copy->SetColor("_BandColor", look.bands[k % look.bands.size()]);
}

/// Particles (specks among the bands, the dust cloud) are born in colour c.
void TintParticles(const std::vector<Engine::Handle<Engine::Node>>& nodes, Color c) {
    for (const auto& h : nodes)
        if (Engine::Node* n = h.Get())
            for (Engine::ParticleSystem* p : n->GetComponentsInChildren<Engine::ParticleSystem>(true))
                p->startColors = {c};
}

} // namespace

void TornadoSkin::DeclareType(Engine::TypeBuilder<TornadoSkin>& t) {
    t.Field("funnel", &TornadoSkin::funnel)
        .Field("core", &TornadoSkin::core)
        .Field("bands", &TornadoSkin::bands)
        .Field("dust", &TornadoSkin::dust)
        .Field("vehicles", &TornadoSkin::vehicles);
}

void TornadoSkin::OnStart() {
    const Profile* profile = Profile::Instance();
    if (!profile) {
        Log::Warning("TornadoSkin: no profile; the tornado keeps its own look");
        return;
    }
    const std::string& id = profile->CharacterSkinName();
    if (const SkinLook* look = FindSkinLook(SkinLooks(), id))
        Apply(*look);
    else
        Log::Warning(Str("TornadoSkin: no look for skin '", id, "'; the tornado keeps its own look"));
}

void TornadoSkin::Apply(const SkinLook& look) {
    TintWall(funnel, look.funnel, look, 0);
    TintWall(core, look.core, look, 1);
    Tint(RenderersOf(dust), look.dust);
    TintParticles(dust, look.dust);
    if (!look.bands.empty())
        for (size_t k = 0; k < bands.size(); ++k) {
            const Color c = look.bands[k % look.bands.size()];
            Tint(RenderersOf({bands[k]}), c);
            TintParticles({bands[k]}, c);
        }
    if (look.PaintsVehicle())
        // Each vehicle has its own palette material; the paint multiplies its colours.
        for (const auto& v : vehicles)
            Tint(RenderersOf({v}), look.paint.WithAlpha(1));
    applied_ = look.id;
    Log::Info(Str("TornadoSkin: wearing '", look.id, "' (", look.name, ")"));
}

} // namespace Vorn
