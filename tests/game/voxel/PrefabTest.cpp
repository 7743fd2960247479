// Prototype copies: every declared field of every registered type survives a copy, references
// are pointed at the copy's own nodes and components, and a template copied directly matches one
// read from its layout.
#include "game/voxel/Prefab.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/voxel/Fragment.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace Engine;

namespace {

/// Resolves every reference of a field to one node and the first component that takes it.
class SampleReader : public FieldReader {
public:
    SampleReader(Node* node, std::vector<Component*> candidates)
        : node_(node), candidates_(std::move(candidates)) {}
    void DeferNodeRef(const std::string&, std::function<void(Node*)> assign) override { assign(node_); }
    void DeferComponentRef(const std::string&, std::function<bool(Component*)> accept) override {
        for (Component* c : candidates_)
            if (accept(c)) return;
        unresolved = true;
    }
    std::shared_ptr<void> LoadAsset(const std::string&, std::type_index) override { return nullptr; }
    bool unresolved = false;

private:
    Node* node_;
    std::vector<Component*> candidates_;
};

/// Layout values to try on a field, most types' samples among them; the first one that the field
/// takes and that differs from its default is its sample.
const std::vector<Json>& Candidates() {
    static const std::vector<Json> all = {
        true,
        false,
        7,
        2,
        1,
        0,
        3.5,
        "sample",
        "#336699CC",
        Json::array({0.25, 0.5}),
        Json::array({1.5, 2.5, 3.5}),
        Json::array({0.1, 0.2, 0.3, 0.4}),
        Json::array({7}),
        Json::array({2.5}),
        Json::array({"sample"}),
        Json::array({true}),
        Json::array({Json::array({1, 2, 3})}),
        Json::array({Json{{"id", "sample"}, {"image", "Sprites/sample"}}}),
    };
    return all;
}

TEST(PrefabCopy, EveryDeclaredFieldOfEveryRegisteredTypeSurvivesACopy) {
    voxel_world_test::VoxelWorld w; // the game's and the engine's component types, registered
    World& world = w.loop.World();
    // One of every type on a source node, and one on a copy node: references find their targets
    // among the first, and their copies among the second.
    Node* sourceNode = world.CreateInactiveNode("Source");
    Node* copyNode = world.CreateInactiveNode("Copy");
    std::vector<const TypeInfo*> types;
    std::vector<Component*> sources, copies;
    for (const TypeInfo* type : TypeRegistry::Instance().All()) {
        if (!type->create) continue;
        types.push_back(type);
        sources.push_back(sourceNode->AttachComponent(type->create()));
        copies.push_back(copyNode->AttachComponent(type->create()));
    }
    SampleReader reader(sourceNode, sources);
    const std::vector<const Component*> constSources(sources.begin(), sources.end());
    const std::vector<const Node*> sourceNodes = {sourceNode};
    const std::vector<Node*> nodeCopies = {copyNode};
    const Vorn::CopyMap map(constSources, copies, sourceNodes, nodeCopies);

    std::vector<std::string> missed;
    int fields = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        const TypeInfo& type = *types[i];
        for (const FieldInfo& f : type.fields) {
            bool sampled = false, asset = false;
            for (const Json& candidate : Candidates()) {
                reader.unresolved = false;
                const std::string error = f.read(*sources[i], candidate, reader);
                asset = asset || error.find("could not be loaded") != std::string::npos;
                if (!error.empty() || reader.unresolved) continue;
                if (f.reference || f.write(*sources[i]) != f.defaultValue) {
                    sampled = true;
                    break;
                }
            }
            // Assets need their files, and UI events bindable methods: the copies of those are
            // tested with their types.
            static const std::set<std::string> unsampled = {"asset", "mesh", "animation set", "event"};
            if (!sampled && !asset && !unsampled.contains(f.typeName))
                missed.push_back(type.name + "." + f.name + " (" + f.typeName + ")");
        }
        for (const FieldInfo& f : type.fields)
            f.copy(*sources[i], *copies[i], map);
        for (const FieldInfo& f : type.fields) {
            EXPECT_EQ(f.write(*copies[i]), f.write(*sources[i]))
                << type.name << "." << f.name << " differs on the copy";
            ++fields;
        }
    }
    EXPECT_GT(types.size(), 60u) << "the game's component types are registered";
    EXPECT_GT(fields, 300);
    // A field no sample fits is a field this table cannot guard: give it a candidate above.
    EXPECT_EQ(missed, std::vector<std::string>{}) << "fields the table set no sample on";
}

TEST(PrefabCopy, ReferencesPointAtTheCopysOwnComponentsAndNodes) {
    voxel_world_test::VoxelWorld w;
    auto layout =
        VornTest::ParseLayout("Templates/TestPiece", R"({"nodes":[{"name":"Piece","layer":8,"components":[
        {"type":"MeshFilter"},
        {"type":"MeshRenderer","id":"renderer","castShadows":false},
        {"type":"BoxCollider","size":[2,1,3],"friction":0.25,"isTrigger":true},
        {"type":"Rigidbody","id":"body","mass":0.7,"isKinematic":true,"constraints":"FreezeRotation"},
        {"type":"CubeFragment","body":"body","meshRenderer":"renderer"}],
        "children":[{"name":"Below","position":[0,-1,0],"active":false}]}]})");
    ASSERT_TRUE(layout);
    Vorn::Prefab prefab(layout, w.LevelNode());
    ASSERT_TRUE(prefab.CopiesDirectly()) << "every component of the piece has a copier";
    auto* piece = prefab.InstantiateAs<Vorn::CubeFragment>(w.LevelNode());
    auto* other = prefab.InstantiateAs<Vorn::CubeFragment>(w.LevelNode());
    ASSERT_TRUE(piece && other);
    Node* node = piece->GetNode();
    EXPECT_EQ(piece->Body(), node->GetComponent<Rigidbody>());
    EXPECT_EQ(piece->MeshRenderer(), node->GetComponent<MeshRenderer>());
    EXPECT_NE(piece->Body(), other->Body()) << "each copy has its own body";
    EXPECT_FLOAT_EQ(piece->Body()->Mass(), 0.7f);
    EXPECT_EQ(piece->Body()->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(piece->MeshRenderer()->CastShadows());
    auto* box = node->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), (Vec3{2, 1, 3}));
    EXPECT_FLOAT_EQ(box->Friction(), 0.25f);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(node->Layer(), 8);
    ASSERT_EQ(node->ChildCount(), 1);
    EXPECT_FALSE(node->Child(0)->ActiveSelf());
    EXPECT_EQ(node->Child(0)->LocalPosition(), (Vec3{0, -1, 0}));
}

} // namespace
