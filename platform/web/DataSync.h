// The browser build's data folder: Emscripten's IndexedDB file system mounted at /data, loaded
// before the game starts and written back after each save and when the page is hidden.
#pragma once

#include <functional>

namespace Platform::Web {

/// Where the data folder is mounted.
inline constexpr const char* DATA_FOLDER = "/data";

/// Mounts the persistent folder and loads what the last visit stored; calls `ready` on the main
/// thread when done (also when loading failed: the game then starts with an empty folder).
void MountDataFolder(std::function<void()> ready);

/// Writes the folder back when a save happened since the last call, and at most one copy at a
/// time; call once per frame on the main thread.
void SyncIfWritten();

/// Writes the folder back now (page hide).
void SyncNow();

} // namespace Platform::Web
