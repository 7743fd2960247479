// The level-preview capturer. Placed in the gameplay screen, it waits one frame, captures the
// screen into "Preview/Level_NNN.png" (the profile's level, at least three digits) and, while
// the process-wide goNext holds, moves the profile to the next level and reloads the screen. It
// thus captures the current level and every later one up to the last of the catalogue; from
// then on goNext is false for the rest of the run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Vorn {

class AutoScreenshot : public Engine::Component {
public:
    /// Writes a PNG of the screen to a file; true when written.
    using Capture = std::function<bool(const std::filesystem::path&)>;

    /// Whether the capturer still moves on to the next level (true at the start of a run).
    static bool goNext;

    /// "Preview/Level_" + the level with at least three digits + ".png".
    static std::string PreviewPath(int level);
    /// The folder the preview paths are resolved against (default: the data folder).
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path Folder();
    /// Replaces the screen capture (default: the running renderer's); empty restores it.
    static void SetCapture(Capture capture);
    /// Captures made in this run.
    static int Captures() { return captures_; }
    /// The walk has reached its end: a level was captured after goNext had turned false.
    static bool WalkDone() { return walkDone_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void CaptureAndAdvance();

    uint64_t startFrame_ = 0;
    bool started_ = false;
    bool done_ = false;
    static int captures_;
    static bool walkDone_;
};

} // namespace Vorn
