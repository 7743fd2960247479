/*
 * TakeSnapshot gathers the shown screens, their UI nodes and the game's own state reports into one
 * JSON object, and SnapshotWriter appends each object as a line to a stream it keeps open. The
 * object is complete before any of it reaches the file.
 */
#include "app/vorn/Snapshot.h"

#include "app/vorn/UiQuery.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/gameplay/FeedbackReport.h"
#include "game/persistence/Report.h"

#include <cmath>

namespace VornApp {

namespace {

/// Rectangles to a tenth of a unit: enough to place a tap, and stable in text.
double Round(float v) {
    // 12.34 becomes 123.4, then 123, then 12.3. Widening to double first keeps float noise out of
    // the printed digits.
    return std::round(static_cast<double>(v) * 10.0) / 10.0;
}

// Optional keys are left out, not set to null, when the node lacks the component. `sprite` also
// needs an asset store that knows a path for it.
nlohmann::json Describe(const UiEntry& e, const Engine::AssetStore* assets) {
    nlohmann::json j;
    j["path"] = e.path;
    j["rect"] = {Round(e.rect.x), Round(e.rect.y), Round(e.rect.width), Round(e.rect.height)};
    if (const auto* text = e.node->GetComponent<Engine::Text>()) j["text"] = text->text;
    if (const auto* sel = e.node->GetComponent<Engine::Selectable>())
        j["interactable"] = sel->IsInteractable();
    if (const auto* toggle = e.node->GetComponent<Engine::Toggle>()) j["toggle"] = toggle->IsOn();
    if (const auto* image = e.node->GetComponent<Engine::Image>(); image && image->sprite && assets)
        if (std::string path = assets->PathOf(image->sprite.get()); !path.empty()) j["sprite"] = path;
    return j;
}

} // namespace

nlohmann::json TakeSnapshot(const std::string& name) {
    nlohmann::json s;
    s["name"] = name;
    s["frame"] = Engine::Time::FrameCount();
    const ShownScreens shown = ShownScreenNames();
    s["scenes"] = shown.scenes;
    s["popups"] = shown.popups;
    const Engine::MainLoop* loop = Engine::MainLoop::Current();
    const Engine::AssetStore* assets = loop ? loop->GetSystem<Engine::AssetStore>() : nullptr;
    nlohmann::json ui = nlohmann::json::array();
    // Only screens and popups are listed, so a toast that waitFor can find does not appear here.
    // Fully transparent nodes are included.
    for (const UiEntry& e : ListUi(UiScope::Screens))
        ui.push_back(Describe(e, assets));
    s["ui"] = std::move(ui);
    s["profile"] = Vorn::ProfileState();
    s["preferences"] = Vorn::PreferencesState();
    s["feedback"] = Vorn::FeedbackState();
    return s;
}

SnapshotWriter::SnapshotWriter(const std::filesystem::path& file) : file_(file) {
    if (file.empty()) return;
    std::error_code ec;
    // The error_code overload does not throw on a filesystem error; a folder that could not be
    // made shows up as the failed open below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) Engine::Log::Error(Engine::Str("Snapshots cannot be written to ", file.string()));
}

bool SnapshotWriter::Write(const nlohmann::json& snapshot) {
    if (file_.empty()) return true; // no --snapshots: the step still runs, nothing is kept
    // Flushing each line keeps earlier snapshots on disk if the run dies later. After one failure
    // the stream stays in its failed state, so later writes report false too.
    if (!out_ || !(out_ << snapshot.dump() << '\n') || !out_.flush()) {
        Engine::Log::Error(Engine::Str("Snapshot '", snapshot.value("name", ""), "' could not be written to ",
                                       file_.string()));
        return false;
    }
    return true;
}

} // namespace VornApp
