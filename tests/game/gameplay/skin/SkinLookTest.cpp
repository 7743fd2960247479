// Skin looks: the shipped looks cover the catalogue with pictures, the reader's fallbacks, and the
// tornado's parts dressed in the equipped skin's colours.
#include "game/gameplay/SkinLook.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/gameplay/TornadoSkin.h"
#include "game/persistence/Profile.h"
#include "game/ui/ShopManager.h"
#include "tests/support/GameTestLoop.h"

#include <filesystem>
#include <set>

using namespace Vorn;
using Engine::Color;

namespace {

// Checks skin looks at three stages: the shipped table against the shop's catalogue, the parser
// against hand-written JSON, and a small hand-built tornado against the look of the equipped skin.
// The last test picks the skin in the profile first, builds the node tree inactive, fills the
// component's role lists, and only then activates and steps it. Material pointers are compared as
// well as colours, because parts of one role must share a material while the materials they
// started with keep their colours.
std::shared_ptr<Engine::Material> PlainMaterial(Color c) {
    auto m = Engine::Material::Create(Engine::Shader::FromSource("Plain", "void main() {}\n"));
    m->SetColor(c);
    return m;
}

Engine::MeshRenderer* Part(Engine::World& w, Engine::Node* parent, const char* name,
                           const std::shared_ptr<Engine::Material>& m) {
    Engine::Node* n = w.CreateNode(name, parent);
    auto* r = n->AddComponent<Engine::MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
}

} // namespace

TEST(SkinLookTest, EverySkinOfTheCatalogueHasALookAndAPictureAndNoTwoLookAlike) {
    VornTest::GameTestLoop t;
    const auto& skins = ShopManager::Instance()->CharacterSkins();
    // Pins the catalogue's size, so adding or removing a skin means changing this number as well
    // as the looks and pictures.
    ASSERT_EQ(skins.size(), 12u);
    const auto& looks = SkinLooks();
    std::set<std::tuple<int, int, int>> funnels;
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.id);
        const SkinLook* look = FindSkinLook(looks, skin.id);
        // Ends the test here on a missing look, because the pointer is dereferenced just below.
        ASSERT_NE(look, nullptr);
        EXPECT_FALSE(look->name.empty());
        EXPECT_FALSE(look->bands.empty());
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VORN_ASSETS_DIR) / "Sprites" /
                                            (skin.image + ".png")));
        // Channels are scaled to 0-255 and truncated, so 0.5 becomes 127 and tints closer than one
        // step count as equal. Alpha is left out: two funnels that differ only in opacity would
        // fail the size check after the loop.
        funnels.insert({static_cast<int>(look->funnel.r * 255), static_cast<int>(look->funnel.g * 255),
                        static_cast<int>(look->funnel.b * 255)});
    }
    EXPECT_EQ(funnels.size(), skins.size()) << "every funnel has a tint of its own";
}

TEST(SkinLookTest, BadEntriesAreSkippedAndBadValuesKeepTheirDefaults) {
    Engine::LogCapture log;
    auto looks = ParseSkinLooks(R"({"looks": [
        {"id": "a", "name": "A", "funnel": "#FF000080", "bands": ["#00FF00", "green", "#0000FF"], "paint": "#102030"},
        {"name": "no id"},
        7,
        {"id": "b", "funnel": "nope", "dust": [0.5, 0.5, 0.5]},
        {"id": "a", "funnel": "#FFFFFF"}
    ]})",
                                "Test");
    ASSERT_EQ(looks.size(), 2u);
    // The eight-digit form carries alpha last: 80 in hex is 128, hence 128 / 255, about 0.5.
    EXPECT_EQ(looks[0].funnel, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(looks[0].bands.size(), 2u) << "the bad band colour is dropped";
    EXPECT_TRUE(looks[0].PaintsVehicle());
    // Compared with a freshly made SkinLook rather than a literal, so the check follows the
    // struct's default if that changes.
    EXPECT_EQ(looks[1].funnel, SkinLook{}.funnel) << "a bad colour keeps the default";
    // Colours may also be number arrays; with three numbers given, alpha comes out as 1.
    EXPECT_EQ(looks[1].dust, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(looks[1].PaintsVehicle());
    EXPECT_EQ(FindSkinLook(looks, "a"), &looks[0]) << "the first of a repeated id counts";
    EXPECT_EQ(FindSkinLook(looks, "missing"), nullptr);
    // One warning per fault: the band "green", the entry without an id, the bare 7, the funnel
    // "nope" and the second "a".
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), 5);

    for (const char* bad : {"", "[]", "{\"looks\": 3}", "{"}) {
        SCOPED_TRACE(bad);
        // Cleared on each pass so that the count of one below belongs to this input alone.
        log.Clear();
        EXPECT_TRUE(ParseSkinLooks(bad, "Bad").empty());
        EXPECT_EQ(log.CountContaining("Skin looks 'Bad'"), 1);
    }
}

TEST(SkinLookTest, TheTornadoWearsTheEquippedSkinAndTheMaterialAssetsStayAsTheyWere) {
    VornTest::GameTestLoop t;
    Engine::RegisterRenderComponents();
    Profile::Instance()->AddCharacterSkin("skin_02");
    Profile::Instance()->SetCharacterSkinName("skin_02");
    const SkinLook* look = FindSkinLook(SkinLooks(), "skin_02");
    ASSERT_TRUE(look);
    // Both bands[0] and bands[1] are read further down, so a look with fewer bands has to stop the
    // test here.
    ASSERT_GE(look->bands.size(), 2u);

    // Shell, ring and core all start on this one material, yet funnel and core must end in
    // different colours. That shows the copies are made per role and not merely per source
    // material.
    auto swirl = PlainMaterial({0.9f, 0.9f, 0.9f, 0.6f});
    auto dust = PlainMaterial({0.7f, 0.7f, 0.6f, 1});
    auto car = PlainMaterial(Color::White());
    Engine::World& w = t.World();
    // Created inactive so the role lists can be filled in after the component is added but before
    // it first runs.
    Engine::Node* tornado = w.CreateInactiveNode("Tornado");
    Engine::Node* shell = w.CreateNode("Shell", tornado);
    Engine::MeshRenderer* shellR = shell->AddComponent<Engine::MeshRenderer>();
    shellR->SetSharedMaterial(swirl);
    Engine::MeshRenderer* ring = Part(w, tornado, "Ring", swirl);
    Engine::MeshRenderer* core = Part(w, tornado, "Core", swirl);
    Engine::Node* band0 = w.CreateNode("Band 1", tornado);
    Engine::Node* band1 = w.CreateNode("Band 2", tornado);
    Engine::MeshRenderer* bits[] = {Part(w, band0, "Bit", dust), Part(w, band0, "Bit", dust),
                                    Part(w, band1, "Bit", dust)};
    Engine::MeshRenderer* puff = Part(w, tornado, "Dust", dust);
    // The particle systems sit on child nodes of a band and of the dust part, not on the listed
    // nodes themselves, so their colours show that a role reaches down the tree.
    auto* specks = w.CreateNode("Specks", band1)->AddComponent<Engine::ParticleSystem>();
    auto* cloud = w.CreateNode("Cloud", puff->GetNode())->AddComponent<Engine::ParticleSystem>();
    Engine::MeshRenderer* model = Part(w, tornado, "Model", car);
    auto* skin = tornado->AddComponent<TornadoSkin>();
    // Roles list nodes, not renderers. The shell carries its renderer on the listed node, while a
    // band is a bare parent whose bits are found beneath it.
    skin->funnel = {shell, ring->GetNode()};
    skin->core = {core->GetNode()};
    skin->bands = {band0, band1};
    skin->dust = {puff->GetNode()};
    skin->vehicles = {model->GetNode()};
    tornado->SetActive(true);
    t.Step(2);

    EXPECT_EQ(skin->AppliedSkin(), "skin_02");
    EXPECT_EQ(shellR->SharedMaterial()->GetColor(), look->funnel);
    EXPECT_EQ(ring->SharedMaterial(), shellR->SharedMaterial())
        << "one copy per role, so the parts still batch";
    EXPECT_EQ(core->SharedMaterial()->GetColor(), look->core);
    EXPECT_EQ(bits[0]->SharedMaterial()->GetColor(), look->bands[0]);
    EXPECT_EQ(bits[1]->SharedMaterial(), bits[0]->SharedMaterial());
    EXPECT_EQ(bits[2]->SharedMaterial()->GetColor(), look->bands[1]);
    EXPECT_EQ(puff->SharedMaterial()->GetColor(), look->dust);
    // The walls swirl in the first two band colours; particles are born in their role's colour.
    auto asVector = [](Color c) { return Engine::Vec4{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(shellR->SharedMaterial()->GetVector("_BandColor"), asVector(look->bands[0]));
    EXPECT_EQ(core->SharedMaterial()->GetVector("_BandColor"), asVector(look->bands[1]));
    EXPECT_EQ(specks->startColors, std::vector<Color>{look->bands[1]});
    EXPECT_EQ(cloud->startColors, std::vector<Color>{look->dust});
    // The expected paint is fully opaque whatever alpha the look's paint has.
    EXPECT_EQ(model->SharedMaterial()->GetColor(), look->paint.WithAlpha(1));
    EXPECT_EQ(swirl->GetColor(), (Color{0.9f, 0.9f, 0.9f, 0.6f})) << "the shared assets are not touched";
    EXPECT_EQ(car->GetColor(), Color::White());

    // A look without paint leaves the vehicle alone; an unknown skin leaves everything.
    SkinLook plain;
    // Only the id is set; everything else stays at the struct's defaults, so there are no bands
    // and no paint.
    plain.id = "plain";
    skin->Apply(plain);
    // The paint of skin_02 remains; the model does not go back to the white it started with.
    EXPECT_EQ(model->SharedMaterial()->GetColor(), look->paint.WithAlpha(1));
    EXPECT_EQ(bits[2]->SharedMaterial()->GetColor(), look->bands[1]) << "no bands: the bands stay";
}
