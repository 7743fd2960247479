// sig_atomic_t flag set from the handler; SDL is told to keep its own handlers out, which would
// only queue an event that nobody reads during a long load.
#include "engine/core/QuitSignal.h"

#include <SDL.h>
#include <atomic>
#include <csignal>

namespace Engine {

namespace {

volatile std::sig_atomic_t signalled = 0;

// Only the flag: a repeated signal must not cut the quit short ("timeout" sends SIGTERM to the
// process and to its group, so two arrive at once) and lose the run report or the last save.
extern "C" void OnQuitSignal(int) {
    signalled = 1;
}

} // namespace

void InstallQuitSignalHandlers() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
}

bool QuitSignalled() {
    return signalled != 0;
}

void SetQuitSignalled(bool value) {
    signalled = value ? 1 : 0;
}

} // namespace Engine
