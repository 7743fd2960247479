// SDL window and GL context creation with the ES-first, core-second fallback.
#include "engine/render/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Engine {

namespace {
bool TryContext(const WindowOptions& o, bool es, SDL_Window*& window, SDL_GLContext& context,
                std::string& error) {
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!o.headless) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                              o.height, flags);
    if (!window) {
        error += Str(es ? "GL ES 3.0" : "GL 3.3 core", ": window: ", SDL_GetError(), "; ");
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error += Str(es ? "GL ES 3.0" : "GL 3.3 core", ": context: ", SDL_GetError(), "; ");
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_GL_UnloadLibrary(); // the next profile may need another GL library (EGL or GLX)
        return false;
    }
    return true;
}
} // namespace

std::shared_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& o, std::string& error) {
    error.clear();
    if (o.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The mouse is our finger 0 on the desktop; SDL must not invent touches from it or mouse
    // events from touches (each would come twice).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Str("SDL video could not start: ", SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<SdlWindow> w(new SdlWindow());
    w->headless_ = o.headless;
    SDL_GLContext context = nullptr;
    bool ok = false;
    if (o.api != GlApi::Core33) ok = TryContext(o, true, w->window_, context, error);
    if (ok) w->gles_ = true;
    if (!ok && o.api != GlApi::Gles3) ok = TryContext(o, false, w->window_, context, error);
    if (!ok) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        w->window_ = nullptr;
        return nullptr;
    }
    w->context_ = context;
    SDL_GL_MakeCurrent(w->window_, context);
    SDL_GL_SetSwapInterval(o.vsync && !o.headless ? 1 : 0);
    // Some drivers hand out a desktop context for an ES request: trust what we got.
    w->gles_ = !epoxy_is_desktop_gl();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->description_ = Str(version ? version : "?", " on ", renderer ? renderer : "?");
    error.clear();
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindow::Id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::MakeCurrent() const {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlWindow::Swap() const {
    SDL_GL_SwapWindow(window_);
}

} // namespace Engine
