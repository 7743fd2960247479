// Snapshots of a scripted run: what the screens show and what the profile and preferences hold,
// one JSON object a line:
//   {"name", "frame", "scenes", "popups", "ui": [...], "profile": {...}, "preferences": {...},
//    "feedback": {...}}
// `ui` lists every active node of the visible screens and popups in drawing order with its
// `path` and `rect` ([x, y, width, height] in the 1080 x 1920 reference space, top-left origin)
// and, where the node has one, `text`, `interactable`, `toggle` and `sprite`; `feedback` is
// Vorn::FeedbackState (effects, camera shake, the vehicle, sounds played).
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace VornApp {

/// The snapshot of this moment (read only: nothing in the scene changes).
nlohmann::json TakeSnapshot(const std::string& name);

class SnapshotWriter {
public:
    /// Opens (truncates) the file; an empty path writes nothing.
    explicit SnapshotWriter(const std::filesystem::path& file);
    /// Appends one line; false with an error logged when it cannot be written.
    bool Write(const nlohmann::json& snapshot);

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

} // namespace VornApp
