// `vorn --previews DIR`: a headless run that captures every level of the catalogue, from level 1
// to the last, into DIR/Preview/Level_NNN.png and then puts them on one contact sheet,
// DIR/levels.png, each tile captioned with the level's number and name. The run plays on a
// temporary copy of the data folder, so the player's profile and options stay as they were.
#pragma once

#include "app/vorn/Options.h"

#include <filesystem>

namespace VornApp {

class GameRuntime;

class PreviewRun {
public:
    /// Copies `dataDir` (when it exists) into a new temporary folder; `assets` is the assets folder.
    PreviewRun(const Options& options, const std::filesystem::path& assets,
               const std::filesystem::path& dataDir);
    /// Removes the temporary folder.
    ~PreviewRun();
    PreviewRun(const PreviewRun&) = delete;
    PreviewRun& operator=(const PreviewRun&) = delete;

    /// False (with a message on stderr) when the copy could not be made.
    bool Ready() const { return !dataDir_.empty(); }
    /// The folder the run uses as its data folder.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    /// The options the run needs on top of the given ones: headless, a fixed frame time.
    static Options Adjust(Options options);

    /// Before the first screen: level 1, the capturer on every gameplay screen, the end of the
    /// run once the last level is captured.
    void Attach(GameRuntime& game);
    /// After the run: writes the contact sheet; true when every level has its preview.
    bool Finish();

private:
    Options options_;
    std::filesystem::path dataDir_;
    std::filesystem::path assetsDir_;
};

} // namespace VornApp
