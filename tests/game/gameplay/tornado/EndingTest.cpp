// The end of a level: the loss when a bomb arrives (the board blown off around the tornado) and the
// win (the board swallowed like a ripple from the tornado outwards).
#include "TornadoWorld.h"

#include "engine/core/Log.h"
#include "game/voxel/DynamicGroup.h"
#include "game/voxel/FragmentFactories.h"

#include <gtest/gtest.h>

namespace tornado_test {
namespace {

// Plays both endings on a small level with the tornado at the origin. Each test places its pieces
// and board first, starts the tornado, then calls Die or Win directly and steps the loop, where
// one step is 0.02 s. In both, the whole board node is hidden and its separate pieces are shown in
// its place, to be thrown or swallowed according to their distance.
TEST(TornadoDeath, BlowsOffTheNearBoardBreaksAroundAndShowsTheExplosion) {
    TornadoWorld w;
    Node* group = w.Child(w.LevelNode(), "Group");
    // The two group pieces lie either side of the 3-unit break radius: 2.5 is broken loose, 3.5
    // stays fixed.
    Vorn::Fragment* within = w.Piece({2.5f, 0, 0}, group);
    Vorn::Fragment* beyond = w.Piece({-3.5f, 0, 0}, group);
    group->AddComponent<Vorn::FragmentCollection>();
    group->AddComponent<Vorn::DynamicGroup>();
    Vorn::Bomb* bomb = w.Piece<Vorn::Bomb>({0, 0, 6}, nullptr, "Bomb");
    // The first two pieces straddle the blast's reach, 4 units being thrown and 4.1 left alone;
    // their order here is their index in boardFragments.
    w.Board({{4, 0, 0}, {0, 0, 4.1f}, {-2, 0, -2}});
    Vorn::Tornado* t = w.Start();
    // Only the two group pieces count towards the level; the bomb and the three board pieces do
    // not.
    ASSERT_EQ(w.level->FragmentCount(), 2);
    Vorn::Fragment* thrown = w.gameplay->boardFragments[0].Get();
    Vorn::Fragment* kept = w.gameplay->boardFragments[1].Get();

    t->Die();
    EXPECT_TRUE(t->finished);
    EXPECT_TRUE(t->bombEffect->ActiveSelf());
    EXPECT_FALSE(w.gameplay->board->GetNode()->ActiveSelf());
    EXPECT_TRUE(thrown->GetNode()->Parent()->ActiveSelf()) << "the pieces are shown";
    ASSERT_EQ(w.level->BrokenFragments().size(), 1u) << "broken within 3 units, set loose";
    EXPECT_EQ(w.level->BrokenFragments().front().Get(), within);
    EXPECT_TRUE(beyond->Body()->IsKinematic());
    EXPECT_FALSE(bomb->Body()->IsKinematic()) << "bombs fall and roll";

    w.loop.Step();
    EXPECT_FALSE(thrown->Body()->IsKinematic());
    const Vec3 v = thrown->Body()->Velocity();
    EXPECT_GT(v.x, 1) << "thrown outwards";
    EXPECT_GT(v.y, 1) << "and up";
    EXPECT_TRUE(kept->Body()->IsKinematic()) << "4.1 units away: left alone";
    EXPECT_EQ(kept->Body()->Velocity().Length(), 0);

    // Capturing starts after the first Die, so only messages from the repeated calls could be
    // counted.
    Engine::LogCapture log;
    t->Die();
    t->Win();
    EXPECT_EQ(log.CountContaining("Tornado: level"), 0) << "the level ends once";
    w.loop.Step(25);
    EXPECT_NEAR(w.TornadoNode()->LocalScale().x, 0, 1e-5f) << "vanished";
}

TEST(TornadoWin, BoardIsSwallowedFromTheTornadoOutwards) {
    TornadoWorld w;
    Vorn::Bomb* bomb = w.Piece<Vorn::Bomb>({0, 0, 6}, nullptr, "Bomb");
    Vorn::Obstacle* obstacle = w.Piece<Vorn::Obstacle>({-5, 0, 0}, nullptr, "Obstacle");
    w.Board({{8, 0, 0}, {0, 0, 0.5f}});
    Vorn::Tornado* t = w.Start();
    Vorn::Fragment* far = w.gameplay->boardFragments[0].Get();
    // Taken before Win, because a swallowed piece changes parent and the checks below need the
    // original one.
    Node* pieces = far->GetNode()->Parent();

    t->Win();
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(w.gameplay->board->GetNode()->ActiveSelf());
    EXPECT_TRUE(pieces->ActiveSelf());

    // The steps bracket the far piece's start: at 45 steps it still waits, at 55 it has left its
    // parent.
    w.loop.Step(45); // 0.9 s: the far piece waits for its turn
    EXPECT_EQ(far->GetNode()->Parent(), pieces);
    EXPECT_NEAR(far->GetNode()->LocalScale().x, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(w.TornadoNode()->LocalScale().x, 1) << "the tornado stays until the board is gone";
    w.loop.Step(10); // 1.1 s
    EXPECT_NE(far->GetNode()->Parent(), pieces) << "rising into the funnel";
    EXPECT_TRUE(far->GetNode()->ActiveSelf());
    EXPECT_FALSE(bomb->GetNode()->ActiveSelf()) << "bombs shrink away in a second";
    EXPECT_TRUE(obstacle->GetNode()->ActiveSelf()) << "5 units away: gone after 1.625 s";
    // 45 + 10 + 47 = 102 steps, which is past the obstacle's 1.625 s as well.
    w.loop.Step(47); // 2.04 s
    EXPECT_FALSE(far->GetNode()->ActiveSelf());
    EXPECT_FALSE(obstacle->GetNode()->ActiveSelf());
    w.loop.Step(25);
    EXPECT_NEAR(w.TornadoNode()->LocalScale().x, 0, 1e-5f) << "then the tornado vanishes";
    // The effects node is checked on its own local scale, since a shrunken tornado node would not
    // show in it.
    EXPECT_NEAR(t->fx->LocalScale().x, 0, 1e-5f);
}

} // namespace
} // namespace tornado_test
