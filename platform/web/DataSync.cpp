// IDBFS mount and write-back for the browser build (see DataSync.h).
#include "platform/web/DataSync.h"

#include "engine/core/Log.h"
#include "platform/storage/detail/DurableWrite.h"

#include <atomic>
#include <emscripten.h>

namespace {

std::atomic<bool> g_written{false};
std::function<void()> g_ready;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vorn_data_folder_loaded(int ok) {
    if (!ok) Engine::Log::Warning("The stored data folder could not be loaded; starting with an empty one");
    if (auto ready = std::move(g_ready)) ready();
}

EMSCRIPTEN_KEEPALIVE void vorn_data_folder_sync_failed() {
    Engine::Log::Warning(
        "The data folder could not be written to the browser's storage; will retry after the next save");
    g_written = true;
}

} // extern "C"

namespace Platform {

void detail::AfterDurableWrite() {
    g_written = true;
}

namespace Web {

void MountDataFolder(std::function<void()> ready) {
    g_ready = std::move(ready);
    // clang-format off
    EM_ASM({
        const dir = UTF8ToString($0);
        try { FS.mkdir(dir); } catch (e) {}
        FS.mount(IDBFS, {}, dir);
        Module.vornSyncing = false;
        FS.syncfs(true, function(err) {
            // Tools and tests may look at or seed the folder before the game reads it.
            if (!err && typeof globalThis.vornDataFolderLoaded === 'function') {
                try { globalThis.vornDataFolderLoaded(FS, dir); } catch (e) { console.warn('vornDataFolderLoaded: ' + e); }
            }
            Module._vorn_data_folder_loaded(err ? 0 : 1);
        });
    }, DATA_FOLDER);
    // clang-format on
}

void SyncNow() {
    // clang-format off
    EM_ASM({
        if (Module.vornSyncing) { Module.vornSyncAgain = true; return; }
        Module.vornSyncing = true;
        const done = function(err) {
            Module.vornSyncing = false;
            Module.vornSyncs = (Module.vornSyncs || 0) + 1;
            if (err) Module._vorn_data_folder_sync_failed();
            if (Module.vornSyncAgain) { Module.vornSyncAgain = false; FS.syncfs(false, done); Module.vornSyncing = true; }
        };
        FS.syncfs(false, done);
    });
    // clang-format on
}

void SyncIfWritten() {
    if (g_written.exchange(false)) SyncNow();
}

} // namespace Web
} // namespace Platform
