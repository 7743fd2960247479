// The browser build's system link opener: a new tab, with no hold on this page. The address was
// checked (https, known hosts) before it got here (see LocalDeviceBridge.h).
#include "engine/core/Log.h"
#include "platform/device/LinkOpener.h"

#include <emscripten.h>

namespace Platform {

bool SystemLinkOpener::Open(const std::string& url) {
    // clang-format off
    const int opened = EM_ASM_INT({
        // With noopener the browser hands back no window, opened or not: only a throw says no.
        try { window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); return 1; }
        catch (e) { return 0; }
    }, url.c_str());
    // clang-format on
    if (!opened) {
        Engine::Log::Warning(Engine::Str("Links: the browser would not open a tab; ", url, " not opened"));
        return false;
    }
    return true;
}

} // namespace Platform
