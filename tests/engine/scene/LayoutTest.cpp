// Layout files: fields declared once, references inside a file, templates, and clear errors.
#include "engine/scene/Layout.h"

#include "engine/core/QuitSignal.h"

#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// In a namespace of their own, so that their full names are "Test.Spinner" and "Test.Linker".
namespace Test {

// Drives layouts from JSON text to live nodes and checks the result together with the log.
// Spinner, Linker and Cart are components whose DeclareType ties JSON keys to members; the fixture
// registers them once, and its Load writes the text to a file and instantiates it. A bad field
// still leaves a node and a log line, while a layout nested too deeply or interrupted by a quit
// signal gives null. Loops over cases clear the log before each case, so one case's errors do not
// count for the next.
struct Spinner : Component {
    float speed = 90;
    int count = 3;
    bool clockwise = true;
    std::string label = "spin";
    Vec3 axis{0, 1, 0};
    Color tint = Color::White();
    Handle<Node> target;
    std::vector<Handle<Node>> extras;
    // Not listed in DeclareType, so a layout cannot set it. OnCreate stores here whether target
    // already pointed at a node, which lets a test check that order afterwards.
    bool sawTargetAtCreate = false;
    static void DeclareType(TypeBuilder<Spinner>& t) {
        t.Field("speed", &Spinner::speed)
            .Field("count", &Spinner::count)
            .Field("clockwise", &Spinner::clockwise)
            .Field("label", &Spinner::label)
            .Field("axis", &Spinner::axis)
            .Field("tint", &Spinner::tint)
            .Field("target", &Spinner::target)
            .Field("extras", &Spinner::extras);
    }
    void OnCreate() override { sawTargetAtCreate = static_cast<bool>(target); }
};

// The values leave gaps, so a number such as 3 lies between valid ones and still has to be
// refused.
enum class Wheels { Two = 2, Four = 4, Six = 6 };
// XY is X | Y, 1 | 2 = 3, so one name covers two bits and a value can be spelt in more than one
// way.
enum class Lock { None = 0, X = 1, Y = 2, Z = 4, XY = 3 };

struct Linker : Component {
    // Refers to a component, not a node, so the id of a node does not satisfy it.
    Handle<Spinner> spinner;
    static void DeclareType(TypeBuilder<Linker>& t) { t.Field("spinner", &Linker::spinner); }
};

struct Cart : Component {
    // Four is not the first name, so a kept default can be told from a fall back to the first
    // entry.
    Wheels wheels = Wheels::Four;
    Lock lock = Lock::None;
    static void DeclareType(TypeBuilder<Cart>& t) {
        t.Field("wheels", &Cart::wheels).Field("lock", &Cart::lock);
    }
};

} // namespace Test
} // namespace

// The error messages list the names in the order of this table: Two, Four, Six.
template <> struct Engine::EnumNames<Test::Wheels> {
    static constexpr EnumName<Test::Wheels> values[] = {
        {Test::Wheels::Two, "Two"}, {Test::Wheels::Four, "Four"}, {Test::Wheels::Six, "Six"}};
};
// With flags set, a value may join names with | and a number may be a combination without a name,
// such as 5 for X and Z. Wheels lacks it and refuses 3.
template <> struct Engine::EnumNames<Test::Lock> {
    static constexpr bool flags = true;
    static constexpr EnumName<Test::Lock> values[] = {{Test::Lock::None, "None"},
                                                      {Test::Lock::X, "X"},
                                                      {Test::Lock::Y, "Y"},
                                                      {Test::Lock::Z, "Z"},
                                                      {Test::Lock::XY, "XY"}};
};

namespace {
using Test::Cart;
using Test::Linker;
using Test::Spinner;

class LayoutTest : public ::testing::Test {
protected:
    // The registry is a singleton, so one registration serves the whole suite. It has to come
    // before a layout names these types, or they would be unknown components.
    static void SetUpTestSuite() {
        TypeRegistry::Instance().Register<Spinner>();
        TypeRegistry::Instance().Register<Linker>();
        TypeRegistry::Instance().Register<Cart>();
    }
    // Declared before t, so it is destroyed after it and outlasts the loop built on its path.
    VornTest::TempDir dir;
    std::unique_ptr<VornTest::TestLoop> t;
    LogCapture log;
    void SetUp() override { t = std::make_unique<VornTest::TestLoop>(dir.Path()); }
    /// Each call writes a new file: a failed load of a path is remembered by the store.
    Node* Load(const std::string& json) {
        const std::string name = "T" + std::to_string(++files);
        dir.Write(name + ".json", json);
        return Instantiate(name);
    }
    // Starts at 0 for each test, as googletest builds a new fixture each time: the first Load
    // writes T1.json, the second T2.json. Some expected messages rely on these names.
    int files = 0;
};

TEST_F(LayoutTest, FieldsDeclaredOnceCarryDefaults) {
    const TypeInfo* info = TypeRegistry::Instance().Find("Spinner");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fullName, "Test.Spinner");
    // The default comes from the member initialiser, speed = 90.
    EXPECT_EQ(info->Field("speed")->defaultValue, 90.0);
    EXPECT_EQ(info->Field("label")->defaultValue, "spin");
    // Short and full name lead to the same TypeInfo object, not to equal copies.
    EXPECT_EQ(TypeRegistry::Instance().Find("Test.Spinner"), info);
}

TEST_F(LayoutTest, BuildsTreeWithFieldsAndReferencesBeforeCreation) {
    // Spinner's target is kid, which comes later in the text, and kid's Linker points back to s. A
    // reference may thus name something not yet read.
    Node* root = Load(R"({"nodes":[{"name":"root","id":"r","position":[1,2,3],"layer":8,"tag":"Sell",
        "components":[{"type":"Spinner","id":"s","speed":12.5,"count":7,"clockwise":false,"label":"x",
                       "axis":[1,0,0],"tint":"#FF000080","target":"kid","extras":["kid","r"]}],
        "children":[{"name":"kid","id":"kid","active":false,
                     "components":[{"type":"Linker","spinner":"s"}]}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_EQ(root->LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(root->Layer(), 8);
    EXPECT_EQ(root->Tag(), "Sell");
    auto* s = root->GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 12.5f);
    EXPECT_EQ(s->count, 7);
    EXPECT_FALSE(s->clockwise);
    EXPECT_EQ(s->label, "x");
    // The colour #FF000080 ends in alpha 0x80 = 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
    Node* kid = root->Find("kid");
    EXPECT_EQ(s->target.Get(), kid);
    ASSERT_EQ(s->extras.size(), 2u);
    EXPECT_EQ(s->extras[1].Get(), root);
    EXPECT_TRUE(s->sawTargetAtCreate) << "references are resolved before creation hooks run";
    EXPECT_FALSE(kid->ActiveSelf());
    auto* linker = kid->GetComponent<Linker>();
    EXPECT_EQ(linker->spinner.Get(), s);
    EXPECT_FALSE(linker->IsCreated()) << "an inactive node's components wait for activation";
}

TEST_F(LayoutTest, ErrorsNameFileAndNodeAndDoNotStopTheLoad) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The first case expects 'T1', which holds while it makes the first Load of this test; a case
    // put before it would shift the number. The path a/b shows that a nested node is named from
    // the root down.
    const Case cases[] = {
        {R"({"nodes":[{"name":"a","children":[{"name":"b","components":[{"type":"Nope"}]}]}]})",
         "Layout 'T1': node 'a/b': unknown component 'Nope'"},
        {R"({"nodes":[{"name":"a","components":[{"type":"Spinner","sped":1}]}]})",
         "node 'a': component 'Spinner' has no field 'sped'"},
        {R"({"nodes":[{"name":"a","components":[{"type":"Spinner","speed":"fast"}]}]})",
         "node 'a': Spinner.speed: expected a number"},
        {R"({"nodes":[{"name":"a","components":[{"type":"Spinner","target":"ghost"}]}]})",
         "node 'a': Spinner.target: no node with id 'ghost'"},
        {R"({"nodes":[{"name":"a","id":"n","components":[{"type":"Linker","spinner":"n"}]}]})",
         "node 'a': Linker.spinner: no component with id 'n'"},
        {R"({"nodes":[{"name":"a","layer":40}]})", "node 'a': \"layer\" must be an integer from 0 to 31"},
        {R"({"nodes":[{"name":"a","children":[{"template":"Missing/Thing"}]}]})", "Missing/Thing"},
    };
    for (const auto& c : cases) {
        log.Clear();
        Node* n = Load(c.json);
        // The root node is returned even when a component, field or child below it is wrong.
        EXPECT_NE(n, nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.message)) << "expected: " << c.message << "\nfor " << c.json;
    }
}

TEST_F(LayoutTest, EnumsReadByNameOrByNumberAndWriteByName) {
    // Spelt from the top: inside a test, Test is the fixture's base.
    using Lock = ::Test::Lock;
    using Wheels = ::Test::Wheels;
    struct Case {
        const char* value; // as the layout has it
        Wheels wheels;     // what it reads as, when it is a wheels value
        Lock lock;         // what it reads as, when it is a lock value
        const char* error; // or the error it gives
    };
    // The value is spliced into the JSON as it stands, so a name carries its own quotes while 2
    // and true do not.
    const Case wheelCases[] = {
        {R"("Six")", Wheels::Six, {}, nullptr},
        {"2", Wheels::Two, {}, nullptr}, // files written before names
        {R"("Three")", {}, {}, "Cart.wheels: 'Three' is none of Two, Four, Six"},
        {"3", {}, {}, "Cart.wheels: value 3 is none of Two, Four, Six"},
        {"true", {}, {}, "Cart.wheels: expected one of Two, Four, Six"},
    };
    for (const auto& c : wheelCases) {
        log.Clear();
        Node* n = Load(std::string(R"({"nodes":[{"name":"a","components":[{"type":"Cart","wheels":)") +
                       c.value + "}]}]}");
        ASSERT_NE(n, nullptr) << c.value;
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error)) << c.value;
            EXPECT_EQ(n->GetComponent<Cart>()->wheels, Wheels::Four) << "a bad value keeps the default";
        } else {
            EXPECT_EQ(log.CountAt(LogLevel::Error), 0) << c.value;
            EXPECT_EQ(n->GetComponent<Cart>()->wheels, c.wheels) << c.value;
        }
    }
    // XY|Z is 3 | 4 = 7 and 5 is 1 | 4; neither has an enumerator, hence the casts. One unknown
    // name, the W in X|W, is enough for an error.
    const Case lockCases[] = {
        {R"("XY")", {}, Lock::XY, nullptr},
        {R"("XY|Z")", {}, static_cast<Lock>(7), nullptr},
        {"5", {}, static_cast<Lock>(5), nullptr}, // any combination, by number
        {R"("X|W")", {}, {}, "Cart.lock: 'X|W' names a value that is none of None, X, Y, Z, XY"},
    };
    for (const auto& c : lockCases) {
        log.Clear();
        Node* n = Load(std::string(R"({"nodes":[{"name":"a","components":[{"type":"Cart","lock":)") +
                       c.value + "}]}]}");
        ASSERT_NE(n, nullptr) << c.value;
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error)) << c.value;
        else
            EXPECT_EQ(n->GetComponent<Cart>()->lock, c.lock) << c.value;
    }
    // Written by name; a combination of flags by the fewest names; a number only when no name fits.
    EXPECT_EQ(FieldCodec<Wheels>::Write(Wheels::Six), "Six");
    EXPECT_EQ(FieldCodec<Wheels>::Write(static_cast<Wheels>(9)), 9);
    // 7 could be X, Y and Z, but XY covers two of the bits, so two names do.
    EXPECT_EQ(FieldCodec<Lock>::Write(static_cast<Lock>(7)), "Z|XY");
    // The bit 8 belongs to no name, so the number itself is written.
    EXPECT_EQ(FieldCodec<Lock>::Write(static_cast<Lock>(8)), 8);
    // The default of an enum field is held in its written form, the name and not 4.
    EXPECT_EQ(TypeRegistry::Instance().Find("Cart")->Field("wheels")->defaultValue, "Four");
}

TEST_F(LayoutTest, MalformedFileIsAnErrorNotACrash) {
    // In turn: text cut short, an array at the top, nodes as an object, and a number as a node.
    // The first fails as JSON; the others are valid JSON of the wrong shape.
    for (const char* text : {"{", "[]", R"({"nodes":{}})", R"({"nodes":[5]})"}) {
        log.Clear();
        Load(text);
        EXPECT_GE(log.CountAt(LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.Contains("T")) << text;
    }
}

TEST_F(LayoutTest, TemplatesNestAndOverride) {
    // Both children below are built from this file. Keys beside "template" replace those of its
    // root node, here name, position and active, while the Spinner and the lid come along.
    dir.Write("Props/Crate.json", R"({"nodes":[{"name":"Crate","components":[{"type":"Spinner","speed":5}],
        "children":[{"name":"lid"}]}]})");
    Node* root = Load(R"({"nodes":[{"name":"root","children":[
        {"template":"Props/Crate","name":"Crate A","id":"a","position":[4,0,0]},
        {"template":"Props/Crate","name":"Crate B","active":false}]}]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    Node* a = root->Find("Crate A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->LocalPosition().x, 4);
    EXPECT_NE(a->Find("lid"), nullptr);
    EXPECT_TRUE(a->GetComponent<Spinner>()->IsCreated());
    EXPECT_FALSE(root->Find("Crate B")->ActiveSelf());
}

TEST_F(LayoutTest, TemplateCycleIsStoppedAtTheFirstRepeatWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // the first is instantiated
        const char* logged;
    };
    // In the second case A asks for B twice and B for A twice, so the cycle could be met 2 x 2 = 4
    // times, yet one error is expected. The logged chain starts at the instantiated file and ends
    // at the first repeat.
    const Case cases[] = {
        {"itself",
         {{"Loop", R"({"nodes":[{"name":"L","children":[{"template":"Loop"}]}]})"}},
         "template cycle: Loop -> Loop"},
        {"each other twice",
         {{"A", R"({"nodes":[{"name":"a","children":[{"template":"B"},{"template":"B"}]}]})"},
          {"B", R"({"nodes":[{"name":"b","children":[{"template":"A"},{"template":"A"}]}]})"}},
         "template cycle: A -> B -> A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        for (const auto& [name, text] : c.files)
            dir.Write(name + ".json", text);
        Node* n = Instantiate(c.files.front().first);
        EXPECT_NE(n, nullptr);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    }
}

TEST_F(LayoutTest, RunawayLayoutsStopWithOneErrorNamingTheFile) {
    // Nesting: a file nested past the limit does not parse; one just inside it loads.
    const auto nested = [](int depth) {
        // Each level opens a node with a children list, and the second loop closes them, so
        // nested(2) is a node holding one node whose own list is empty.
        std::string text = R"({"nodes":[)";
        for (int i = 0; i < depth; ++i)
            text += R"({"name":"n","children":[)";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text + "]}";
    };
    Node* deep = Load(nested(MAX_LAYOUT_DEPTH - 1));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    log.Clear();
    EXPECT_EQ(Load(nested(10000)), nullptr);
    EXPECT_TRUE(log.Contains("nested deeper than 256 nodes"));
    // This was the second Load of the test, so the file is T2.
    EXPECT_TRUE(log.Contains("T2"));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2) << "the layout's line and the store's, nothing per node";

    // Fan-out: each level includes the next ten times, 10^6 nodes in all.
    log.Clear();
    for (int level = 0; level < 6; ++level) {
        std::string children;
        // The test level < 5 leaves Fan5 with an empty list, which ends the chain that runs from
        // Fan0 to Fan5.
        for (int i = 0; i < 10 && level < 5; ++i)
            children += std::string(i ? "," : "") + R"({"template":"Fan)" + std::to_string(level + 1) + "\"}";
        dir.Write("Fan" + std::to_string(level) + ".json",
                  R"({"nodes":[{"name":"f","children":[)" + children + "]}]}");
    }
    // The world already holds the nodes of deep, so growth is measured and not the total.
    const int before = t->World().NodeCount();
    // A build stopped by the node limit still returns a node, unlike the text nested too deeply,
    // which gave null.
    EXPECT_NE(Instantiate("Fan0"), nullptr);
    EXPECT_TRUE(log.Contains("more than 200000 nodes"));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_LE(static_cast<std::size_t>(t->World().NodeCount() - before), MAX_LAYOUT_NODES);
}

TEST_F(LayoutTest, AQuitSignalAbandonsABuildAndEndsTheLoop) {
    std::string children;
    for (int i = 0; i < 50; ++i)
        children += std::string(i ? "," : "") + R"({"name":"c"})";
    // Set before Load so that the build meets the signal. The flag outlives the test and must be
    // reset at the end, or later builds would be abandoned too; an ASSERT in between would return
    // early and skip that reset.
    SetQuitSignalled(true);
    Node* n = Load(R"({"nodes":[{"name":"root","children":[)" + children + "]}]}");
    EXPECT_EQ(n, nullptr);
    EXPECT_TRUE(log.Contains("abandoned"));
    // Run is given 100, yet the clock stands at one frame afterwards, because the signal becomes a
    // quit request.
    t->loop.Run(100);
    EXPECT_TRUE(t->loop.QuitRequested());
    EXPECT_EQ(t->loop.GetClock().frameCount, 1u);
    SetQuitSignalled(false);
}

} // namespace
