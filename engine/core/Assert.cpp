// The failure path of VORN_ASSERT.
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace Engine::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    const std::string text = Str("Assertion failed: ", condition, " (", file, ":", line, "): ", message);
    Log::Error(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace Engine::detail
