// Fragment factories and the dynamic group: how many pieces a box or a pillar makes and where, what a
// collection offers, and when a dynamic group breaks its pieces.
#include "game/voxel/DynamicGroup.h"
#include "game/voxel/FragmentFactories.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace voxel_world_test;

namespace {

std::shared_ptr<Engine::Layout> Template(VoxelWorld& w, const std::string& name) {
    return w.loop.Systems().assets->Load<Engine::Layout>("Templates/" + name);
}

// Runs a factory once and keeps the pieces in the order they are handed over. Tests below rely on
// that order when they work out a piece's place from its index.
std::vector<Vorn::Fragment*> Make(Vorn::FragmentFactory& factory) {
    std::vector<Vorn::Fragment*> made;
    factory.CreateFragments([&](Vorn::Fragment* f) { made.push_back(f); });
    return made;
}

} // namespace

TEST(FragmentBox, PieceCountsFollowTheFacesThatAreOn) {
    struct Case {
        const char* name;
        Engine::Vec3 scale;
        bool allFaces, inside, top;
        size_t pieces;
    };
    // Pieces are 0.2 wide, so a side of 0.6 holds three. Of 27 pieces, a hollow box lacks only the
    // centre one, which leaves 26, and without the top face's middle 25. A side of 0.8 holds four:
    // 64 pieces, less 8 inside and 4 in the middle of each of six faces, leaves 32.
    const Case cases[] = {
        {"one piece thick in y and z: every piece whatever the flags",
         {1, 0.2f, 0.2f},
         false,
         false,
         false,
         5},
        {"3 x 3 x 3, faces on, hollow", {0.6f, 0.6f, 0.6f}, true, false, true, 26},
        {"3 x 3 x 3, solid", {0.6f, 0.6f, 0.6f}, true, true, true, 27},
        {"3 x 3 x 3, top off: only the top face's centre goes", {0.6f, 0.6f, 0.6f}, true, false, false, 25},
        {"all faces off: edges and corners stay", {0.8f, 0.8f, 0.8f}, false, false, false, 32},
        {"scale not a multiple of the piece size rounds up", {0.5f, 0.2f, 0.2f}, true, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        Engine::Node* node = w.Node("Box");
        // The node's scale is the outline to fill, so it has to be set before the pieces are made.
        node->SetLocalScale(c.scale);
        auto* box = node->AddComponent<Vorn::FragmentBox>();
        box->fragmentTemplate = Template(w, "CubeFragment");
        // Five faces share one flag. The top has its own, so that a case can turn off that face
        // alone.
        box->near = box->far = box->left = box->right = box->bottom = c.allFaces;
        box->top = c.top;
        box->inside = c.inside;
        const auto pieces = Make(*box);
        EXPECT_EQ(pieces.size(), c.pieces);
        // The factory puts the scale back to 1 once it has read the outline. Otherwise the pieces,
        // which are children of this node, would be stretched by it.
        EXPECT_EQ(node->LocalScale(), Engine::Vec3(1, 1, 1));
        for (Vorn::Fragment* p : pieces) {
            EXPECT_EQ(p->GetNode()->Parent(), node);
            EXPECT_EQ(p->GetNode()->LocalScale(), Engine::Vec3(0.2f, 0.2f, 0.2f));
            EXPECT_TRUE(p->GetNode()->ActiveInHierarchy());
            ASSERT_NE(p->Body(), nullptr);
            EXPECT_TRUE(p->Body()->IsKinematic()) << "pieces keep still until a shape breaks them";
            ASSERT_NE(p->MeshRenderer()->SharedMaterial(), nullptr);
            EXPECT_EQ(p->MeshRenderer()->SharedMaterial(), pieces[0]->MeshRenderer()->SharedMaterial())
                << "one material for all pieces";
            EXPECT_EQ(p->MeshRenderer()->SharedMaterial()->GetColor(), box->color);
        }
    }
}

TEST(FragmentBox, GridIsCentredOnTheNodeAndOverhangsAnUnevenOutline) {
    VoxelWorld w;
    Engine::Node* node = w.Node("Box");
    node->SetLocalScale({0.5f, 0.2f, 0.2f}); // 2.5 pieces long: 3, reaching 0.05 past each end
    auto* box = node->AddComponent<Vorn::FragmentBox>();
    box->fragmentTemplate = Template(w, "CubeFragment");
    const auto pieces = Make(*box);
    // The loop below indexes three pieces, so a wrong count must end the test here.
    ASSERT_EQ(pieces.size(), 3u);
    const float xs[] = {-0.2f, 0, 0.2f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i]->GetNode()->LocalPosition().x, xs[i], 1e-6f);
        EXPECT_FLOAT_EQ(pieces[i]->GetNode()->LocalPosition().y, 0);
    }
}

TEST(FragmentPillar, RingsOfPiecesAroundTheAxis) {
    struct Case {
        float segmentCount;
        int perRing;
    };
    // With 7.5 segments the count rounds up to 8 pieces, but the angle between them still comes
    // from 7.5: 360 / 7.5 = 48 degrees. The eighth piece is then at 336 degrees, only 24 short of
    // the first.
    for (const Case c : {Case{8, 8}, Case{7.5f, 8}, Case{3, 3}}) {
        SCOPED_TRACE(c.segmentCount);
        VoxelWorld w;
        Engine::Node* node = w.Node("Pillar");
        node->SetLocalScale({2, 1, 1}); // diameters 2 (x) and 1 (z), height 1
        auto* pillar = node->AddComponent<Vorn::FragmentPillar>();
        pillar->fragmentTemplate = Template(w, "CubeFragment");
        pillar->segmentCount = c.segmentCount;
        const auto pieces = Make(*pillar);
        ASSERT_EQ(pieces.size(), static_cast<size_t>(4 * c.perRing)) << "ceil(1 / 0.25) = 4 rings";
        EXPECT_EQ(node->LocalScale(), Engine::Vec3(1, 1, 1));
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Pieces come ring by ring from the bottom, and by angle within a ring. With 8 per
            // ring, piece 11 is number 3 of ring 1.
            const int ring = static_cast<int>(i) / c.perRing, k = static_cast<int>(i) % c.perRing;
            const float a = static_cast<float>(k) * 2 * Engine::PI / static_cast<float>(c.segmentCount);
            const Engine::Vec3 p = pieces[i]->GetNode()->LocalPosition();
            // The radii are half the node's x and z scale, 1 and 0.5, so the ring is an ellipse.
            EXPECT_NEAR(p.x, std::cos(a) * 1.0f, 1e-5f);
            EXPECT_NEAR(p.z, std::sin(a) * 0.5f, 1e-5f);
            // Rings are 0.25 apart, which puts the four centres at -0.4, -0.15, 0.1 and 0.35.
            EXPECT_NEAR(p.y, -0.4f + 0.25f * static_cast<float>(ring), 1e-5f)
                << "the first ring's centre is at -0.5 + 0.1";
            // Each piece is turned about y by the negative of its angle on the ring: with 8
            // segments, k = 2 is at 90 degrees and turned by -90.
            const Engine::Quat expected = Engine::Quat::Euler(
                0, -360.0f * static_cast<float>(k) / static_cast<float>(c.segmentCount), 0);
            EXPECT_NEAR(Engine::Quat::Angle(pieces[i]->GetNode()->LocalRotation(), expected), 0, 0.05f);
        }
        EXPECT_NEAR(pieces[0]->GetNode()->LocalPosition().x, 1, 1e-6f) << "k = 0 on the +x side";
    }
}

TEST(FragmentCollection, OffersActivePiecesBelowInHierarchyOrder) {
    VoxelWorld w;
    Engine::Node* node = w.Node("Collection");
    auto* collection = node->AddComponent<Vorn::FragmentCollection>();
    std::vector<Vorn::Fragment*> expected;
    for (const char* name : {"a", "b", "hidden", "c"}) {
        Engine::Node* piece = w.loop.World().CreateNode(name, node);
        expected.push_back(piece->AddComponent<Vorn::CubeFragment>());
        // The piece is a full one until it is switched off, so being inactive is the only reason
        // for it to be left out.
        if (std::string(name) == "hidden") {
            piece->SetActive(false);
            expected.pop_back();
        }
    }
    // Made last but placed under "a", so it must come second: a, nested, b, c. This tells
    // hierarchy order from creation order, and a second fragment type shows that the collection is
    // not tied to cubes.
    Engine::Node* nested = w.loop.World().CreateNode("nested", node->Child(0));
    expected.insert(expected.begin() + 1, nested->AddComponent<Vorn::SphereFragment>());
    EXPECT_EQ(Make(*collection), expected);
}

TEST(DynamicGroup, BreaksOnlyPiecesStrictlyWithinReach) {
    VoxelWorld w;
    Engine::Node* node = w.Node("Group");
    auto* group = node->AddComponent<Vorn::DynamicGroup>();
    auto* collection = node->AddComponent<Vorn::FragmentCollection>();
    (void)collection;
    auto piece = [&](float x) {
        Engine::Node* n = w.loop.World().CreateNode("piece", node);
        n->SetLocalPosition({x, 0, 0});
        n->SetLocalScale({0.5f, 0.5f, 0.5f}); // radius 0.25
        return n->AddComponent<Vorn::CubeFragment>();
    };
    Vorn::Fragment* near = piece(1.0f);
    // All these numbers are exact in binary floating point, so the distance equals the reach with
    // no rounding, and the test really does tell "less than" from "at most".
    piece(1.5f); // exactly at 0.25 + 1.25 from the origin
    // Init gathers the pieces, so they must all exist by now.
    group->Init();
    EXPECT_EQ(w.level->FragmentCount(), 2);
    group->Interact({0, 0}, 1.25f);
    EXPECT_EQ(w.tornado->broken, std::vector<Vorn::Fragment*>{near});
    EXPECT_FALSE(group->Finished());
    group->Interact({0, 0}, 1.26f);
    // The record still holds the first piece, so a total of 2 also shows that it was not broken a
    // second time.
    EXPECT_EQ(w.tornado->broken.size(), 2u);
    EXPECT_TRUE(group->Finished());
}

TEST(DynamicGroup, WithoutFactoriesFinishesOnFirstInteraction) {
    VoxelWorld w;
    auto* group = w.Node("Group")->AddComponent<Vorn::DynamicGroup>();
    group->Init();
    EXPECT_EQ(w.level->FragmentCount(), 0);
    EXPECT_FALSE(group->Finished());
    // The point is far away and the reach tiny, so distance plays no part: with no pieces left to
    // break, any interaction finishes the group. Init alone does not.
    group->Interact({100, 100}, 0.1f);
    EXPECT_TRUE(group->Finished());
}
