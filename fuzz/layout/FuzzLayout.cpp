// Fuzz target for the layout reader and builder: a layout with references, templates and field
// values of every kind, built into a world, then destroyed.
//
// The input is up to four files separated by a line "%%": the layout "Main", then the templates
// "T1", "T2" and "T3", which any of them may include ("template": "T2"), themselves included.
// Each input gets its own asset store (no cache or remembered failure carries over), and the
// nodes it built are destroyed before the next one, so memory stays flat over a long run.
// Run from the repository root, e.g.:
//   build-asan/bin/fuzz_layout -dict=fuzz/layout/layout.dict -max_len=16384 -max_total_time=600 WORK
//   fuzz/layout/corpus
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/scene/Layout.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Engine;

// One component with a field of every kind a layout can set.
struct Probe : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 v2;
    Vec3 v3;
    Vec4 v4;
    Color tint;
    Quat turn;
    Handle<Node> target;
    Handle<Probe> peer;
    std::vector<Handle<Node>> targets;
    std::vector<float> values;
    std::shared_ptr<Layout> prefab;
    std::shared_ptr<TextAsset> note;
    static void DeclareType(TypeBuilder<Probe>& t) {
        t.Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("v2", &Probe::v2)
            .Field("v3", &Probe::v3)
            .Field("v4", &Probe::v4)
            .Field("tint", &Probe::tint)
            .Field("turn", &Probe::turn)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("targets", &Probe::targets)
            .Field("values", &Probe::values)
            .Field("prefab", &Probe::prefab)
            .Field("note", &Probe::note);
    }
    // Reading the references in the creation hook is what a game component does.
    void OnCreate() override {
        if (Node* n = target.Get()) (void)n->Name();
        if (Probe* p = peer.Get()) (void)p->count;
        for (auto& t : targets)
            if (Node* n = t.Get()) (void)n->ChildCount();
    }
};

struct Fixture {
    std::filesystem::path root;
    MainLoop loop;
    Fixture() {
        char pattern[] = "/tmp/fuzz_layout.XXXXXX";
        root = mkdtemp(pattern);
        TypeRegistry::Instance().Register<Probe>();
        Log::SetConsoleEnabled(false);
    }
};

Fixture& TheFixture() {
    static Fixture* fixture = new Fixture(); // lives to the end of the process
    return *fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& f = TheFixture();
    const std::string input(reinterpret_cast<const char*>(data), size);
    static const char* NAMES[] = {"Main", "T1", "T2", "T3"};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = i < 3 ? input.find("\n%%\n", start) : std::string::npos;
        const std::string part =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::ofstream(f.root / (std::string(NAMES[i]) + ".json"), std::ios::binary | std::ios::trunc) << part;
        start = end == std::string::npos ? input.size() : end + 4;
    }
    {
        AssetStore store(f.root);
        RegisterLayoutLoader(store);
        World& world = f.loop.GetWorld();
        if (auto layout = store.Load<Layout>("Main", true)) {
            const InstantiateResult result = LayoutBuilder(world, &store).Build(*layout, nullptr, nullptr);
            for (Node* root : result.roots)
                world.Destroy(root);
        }
        world.FlushDestroyed();
        if (world.NodeCount() != 0) std::abort(); // every node built belongs to a root
    }
    return 0;
}
