// The system link opener: the desktop's opener program (the browser build has its own).
#include "platform/device/LinkOpener.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace Platform {

using Engine::Log;
using Engine::Str;

bool SystemLinkOpener::Open(const std::string& url) {
    // An argument vector and no shell: the address reaches the opener as one argument, whatever
    // characters it holds.
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Warning(
            Str("Links: could not start ", program_, " (", std::strerror(error), "); ", url, " not opened"));
        return false;
    }
    // The opener usually hands over to a browser and ends; reap it so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace Platform
