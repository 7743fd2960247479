// The animator: playing states on bones, unknown states, looping, and animation sets read from
// JSON files and layouts.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Layout.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

namespace VornTest {
namespace {

using Engine::AnimatedProperty;
using Engine::AnimationClip;
using Engine::Vec3;

/// A figure with one arm (under a torso) and an animator with two states: "Raise" lifts the arm
/// from 0 to 90 degrees about z over one second and back (looping), "Step" moves the torso up
/// once (not looping).
class Figure {
public:
    // Builds the nodes and both clips in the world of `test`. The pointers kept here do not own
    // the nodes, so `test` has to outlive the figure; the tests declare it first.
    explicit Figure(TestLoop& test) {
        root = test.World().CreateNode("Figure");
        torso = test.World().CreateNode("Torso", root);
        arm = test.World().CreateNode("Arm", torso);
        auto set = std::make_shared<Engine::AnimationSet>();
        AnimationClip raise;
        raise.name = "Raise";
        raise.length = 2;
        // Track paths start below the node that carries the animator, so the arm is "Torso/Arm"
        // and the root's own name is left out.
        raise.Track("Torso/Arm", AnimatedProperty::Rotation,
                    {{0, {0, 0, 0}}, {1, {0, 0, 90}}, {2, {0, 0, 0}}});
        set->Add(raise);
        AnimationClip step;
        step.name = "Step";
        step.length = 1;
        // Looping is the default, so "Raise" does not set it and only this clip has to switch it
        // off.
        step.loop = false;
        step.Track("Torso", AnimatedProperty::Position, {{0, {0, 0, 0}}, {1, {0, 0.5f, 0}}});
        set->Add(step);
        animator = root->AddComponent<Engine::Animator>();
        animator->SetController(set);
        // Taking that frame here keeps the step counts in the tests exact. Otherwise ten steps of
        // 0.05 s would play only 0.45 s and the arm would stand at 40.5 degrees, not 45.
        test.Step(); // the loop's first frame has no length
    }
    // The angle is relative to the torso, so it shows the arm's own track and not the torso's
    // movement.
    float ArmAngle() const { return arm->LocalEulerAngles().z; }

    Engine::Node* root;
    Engine::Node* torso;
    Engine::Node* arm;
    Engine::Animator* animator;
};

TEST(Animator, PlayedStateMovesItsBoneFrameByFrame) {
    TestLoop test(VORN_ASSETS_DIR, 0.05);
    Figure f(test);
    // This set was given without a default state, so nothing plays until the first Play.
    EXPECT_EQ(f.animator->CurrentStateName(), "");
    ASSERT_TRUE(f.animator->Play("Raise"));
    EXPECT_TRUE(f.animator->IsInState("Raise"));
    EXPECT_NEAR(f.ArmAngle(), 0, 1e-3) << "posed at once";
    test.Step(10); // 0.5 s
    // Half of the one-second rise from 0 to 90 degrees is 45. The normalised time divides by the
    // whole clip, 0.5 / 2 = 0.25.
    EXPECT_NEAR(f.ArmAngle(), 45, 0.5);
    EXPECT_NEAR(f.animator->NormalizedTime(), 0.25f, 1e-3);
    test.Step(30); // 2.0 s: one full cycle, back at the start, counted in the normalised time
    EXPECT_NEAR(f.ArmAngle(), 0, 0.5);
    EXPECT_NEAR(f.animator->NormalizedTime(), 1.0f, 1e-3);
    // The clip stands at the start of its second cycle here. Five steps of 0.05 s at speed 2
    // advance it by 0.5 s, which gives the 45 degrees of the first check again.
    f.animator->SetSpeed(2);
    test.Step(5); // 0.25 s at double speed
    EXPECT_NEAR(f.ArmAngle(), 45, 0.5);
}

TEST(Animator, PlayRestartsEvenTheCurrentState) {
    TestLoop test(VORN_ASSETS_DIR, 0.05);
    Figure f(test);
    f.animator->Play("Raise");
    test.Step(10);
    // Ten steps bring the clip to 0.25. This makes sure there is progress to lose before the
    // second Play has to reset it.
    ASSERT_GT(f.animator->NormalizedTime(), 0.2f);
    f.animator->Play("Raise");
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 0);
    EXPECT_NEAR(f.ArmAngle(), 0, 1e-3);
}

TEST(Animator, UnknownStateWarnsOnceAndKeepsTheOldState) {
    TestLoop test(VORN_ASSETS_DIR, 0.05);
    Figure f(test);
    f.animator->Play("Raise");
    test.Step(4);
    const float before = f.animator->NormalizedTime();
    // Created after the setup and the valid Play, so the counts below cover just the two failing
    // calls. The second call must return false as well, but without another warning.
    Engine::LogCapture log;
    EXPECT_FALSE(f.animator->Play("Dance-7"));
    EXPECT_FALSE(f.animator->Play("Dance-7"));
    EXPECT_EQ(log.CountContaining("'Dance-7'"), 1);
    EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), 1);
    EXPECT_EQ(f.animator->CurrentStateName(), "Raise");
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), before) << "the old state goes on undisturbed";
    // Four frames had brought the clip to 0.1 and these two take it to 0.15, so a failed Play does
    // not stop the playback either.
    test.Step(2);
    EXPECT_GT(f.animator->NormalizedTime(), before);
}

TEST(Animator, WithoutAnySetEveryPlayFailsCleanly) {
    TestLoop test;
    Engine::Node* n = test.World().CreateNode("Bare");
    auto* animator = n->AddComponent<Engine::Animator>();
    Engine::LogCapture log;
    EXPECT_FALSE(animator->Play("Idle-1"));
    EXPECT_TRUE(log.Contains("no animation set"));
    // Frames without a set must leave the animator idle, with an empty state name and a time of
    // zero.
    test.Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
}

TEST(Animator, NonLoopingStateHoldsItsLastPose) {
    TestLoop test(VORN_ASSETS_DIR, 0.1);
    Figure f(test);
    f.animator->Play("Step");
    // Three seconds on a clip of one second. A clip that does not loop stops at its end, so the
    // normalised time stays at 1 and does not go on to 3.
    test.Step(30);
    EXPECT_NEAR(f.torso->LocalPosition().y, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(f.animator->NormalizedTime(), 1);
}

TEST(Animator, MissingBoneIsReportedAndTheOthersStillMove) {
    TestLoop test(VORN_ASSETS_DIR, 0.05);
    Engine::Node* root = test.World().CreateNode("Figure");
    Engine::Node* head = test.World().CreateNode("Head", root);
    auto set = std::make_shared<Engine::AnimationSet>();
    AnimationClip nod;
    nod.name = "Nod";
    // The track without a bone comes first on purpose of the check: it must not keep the "Head"
    // track after it from being applied.
    nod.Track("Tail", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}});
    nod.Track("Head", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {30, 0, 0}}});
    set->Add(nod);
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->SetController(set);
    test.Step();
    Engine::LogCapture log;
    animator->Play("Nod");
    test.Step(10);
    EXPECT_TRUE(log.Contains("'Tail'"));
    // Ten steps make 0.5 s, half of the turn from 0 to 30 degrees.
    EXPECT_NEAR(head->LocalEulerAngles().x, 15, 0.5);
}

TEST(AnimationTrack, SamplesHoldOutsideTheKeysAndBlendBetween) {
    // Two keys share the time 1.5, which makes the value jump there. Just before it the track is
    // still heading for (2, 4, 0); from 1.5 on the later key counts, so the result is (9, 9, 9).
    Engine::AnimationTrack track{
        "Arm", AnimatedProperty::Position, {{0.5f, {0, 0, 0}}, {1.5f, {2, 4, 0}}, {1.5f, {9, 9, 9}}}};
    // At 1.0 the time is halfway between the keys at 0.5 and 1.5, which gives (1, 2, 0). The times
    // 0 and 3 lie outside the keys and take the first and the last value.
    struct Case {
        float t;
        Vec3 expected;
    } cases[] = {{0, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {1, 2, 0}}, {1.5f, {9, 9, 9}}, {3, {9, 9, 9}}};
    for (const Case& c : cases) {
        Vec3 v = track.Sample(c.t);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5) << "t " << c.t;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5) << "t " << c.t;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5) << "t " << c.t;
    }
    EXPECT_EQ(Engine::AnimationTrack{}.Sample(1), Vec3()) << "a track without keys leaves zero";
}

// The text has six faults: short scale keys, position keys in falling time order, a negative
// length, a loop value that is not a boolean, a clip without a name and an entry that is not an
// object. Each adds one error, and parsing goes on after it.
TEST(AnimationSet, ParseKeepsGoodClipsAndNamesEveryProblem) {
    const std::string text = R"({ "clips": [
        { "name": "Wave", "length": 1, "tracks": [
            { "path": "Arm", "rotation": [[0, 0, 0, 0], [1, 0, 0, 90]], "scale": [[0, 1, 1]] },
            { "path": "Leg", "position": [[1, 0, 0, 0], [0.5, 0, 1, 0]] } ] },
        { "name": "Hold", "length": -2, "loop": "yes" },
        { "length": 1 },
        "junk" ] })";
    std::vector<std::string> errors;
    auto set = Engine::AnimationSet::Parse("Animations/Test", text, errors);
    ASSERT_TRUE(set);
    // A fault costs only the part it is in. "Wave" loses two tracks and "Hold" two values, yet
    // both clips stay; only the entries without a usable name or object are dropped.
    ASSERT_EQ(set->Clips().size(), 2u);
    const AnimationClip* wave = set->Find("Wave");
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->tracks.size(), 1u) << "the bad scale keys and the backward leg keys are left out";
    EXPECT_EQ(wave->tracks[0].path, "Arm");
    const AnimationClip* hold = set->Find("Hold");
    ASSERT_TRUE(hold);
    // The rejected values fall back to the defaults, a length of 1 and looping.
    EXPECT_FLOAT_EQ(hold->length, 1);
    EXPECT_TRUE(hold->loop);
    EXPECT_EQ(errors.size(), 6u);
    // Searches all messages, so the checks do not depend on the order in which the problems are
    // reported.
    auto mentions = [&](const std::string& s) {
        for (const auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("goes back in time"));
    EXPECT_TRUE(mentions("scale"));
    EXPECT_TRUE(mentions("\"length\""));
    EXPECT_TRUE(mentions("\"loop\""));
    EXPECT_TRUE(mentions("needs a \"name\""));

    // When the text as a whole is unusable there is no set to return, and a single error explains
    // it. The list is new for each text, so errors do not add up.
    for (const char* bad : {"", "[]", "{\"clips\": 3}", "{ not json"}) {
        std::vector<std::string> e;
        EXPECT_FALSE(Engine::AnimationSet::Parse("x", bad, e)) << bad;
        EXPECT_EQ(e.size(), 1u) << bad;
    }
}

TEST(AnimationSet, LayoutFieldLoadsTheFileAndAMissingOneIsAnError) {
    TempDir root;
    root.Write(
        "Animations/Arm.json",
        R"({ "clips": [ { "name": "Up", "length": 1, "tracks": [ { "path": "Arm", "rotation": [[0, 0, 0, 40]] } ] } ] })");
    root.Write("Figure.json", R"({ "nodes": [ { "name": "Figure",
        "components": [ { "type": "Animator", "controller": "Animations/Arm", "defaultState": "Up" } ],
        "children": [ { "name": "Arm" } ] } ] })");
    root.Write("Broken.json", R"({ "nodes": [ { "name": "Broken",
        "components": [ { "type": "Animator", "controller": "Animations/None" } ] } ] })");
    // The temporary folder takes the place of the asset folder, so "Animations/Arm" in the layout
    // leads to the JSON file written above.
    TestLoop test(root.Path());
    // The layouts name the component by its type text, so it has to be registered before the first
    // Instantiate. The tests that call AddComponent directly do not need this.
    Engine::RegisterAnimComponents();
    Engine::Node* figure = Engine::Instantiate("Figure");
    ASSERT_TRUE(figure);
    auto* animator = figure->GetComponent<Engine::Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    EXPECT_EQ(animator->Controller()->Path(), "Animations/Arm");
    test.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Up") << "the default state starts before the first frame";
    // A single key holds its value at any time, so the arm is at 40 degrees although the first
    // frame has no length.
    EXPECT_NEAR(figure->Find("Arm")->LocalEulerAngles().z, 40, 1e-3);

    Engine::LogCapture log;
    // A missing animation file does not stop the layout: the node and its animator are still
    // created, the error names the path and the controller stays empty.
    Engine::Node* broken = Engine::Instantiate("Broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(log.Contains("Animations/None"));
    EXPECT_FALSE(broken->GetComponent<Engine::Animator>()->Controller());
}

} // namespace
} // namespace VornTest
