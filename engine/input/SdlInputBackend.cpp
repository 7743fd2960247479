// SDL events to input events, screen size and quit requests.
#include "engine/input/SdlInputBackend.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <SDL.h>
#include <set>

namespace Engine {

namespace {
Key MapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_d:
        return Key::D;
    case SDLK_F1:
        return Key::F1;
    case SDLK_F2:
        return Key::F2;
    case SDLK_F3:
        return Key::F3;
    case SDLK_F12:
        return Key::F12;
    default:
        return Key::Other;
    }
}

void UpdateScreen(SDL_Window* window) {
    if (!window) return;
    int w = 0, h = 0;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)
        SDL_GL_GetDrawableSize(window, &w, &h);
    else
        SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) Screen::SetSize(w, h, Screen::Dpi());
}
} // namespace

SdlInputBackend::SdlInputBackend(MainLoop& loop) : loop_(loop) {
    ok_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!ok_) Log::Error(Str("Input: SDL events could not start (", SDL_GetError(), "); no input this run"));
}

SdlInputBackend::~SdlInputBackend() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlInputBackend::BeginFrame() {
    if (!ok_) return;
    input_ = loop_.GetSystem<InputSystem>();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e);
}

int SdlInputBackend::FingerFor(int64_t sdlFinger, bool allocate) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    std::set<int> used;
    for (auto& [k, v] : fingers_)
        used.insert(v);
    int id = 0;
    while (used.count(id))
        ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInputBackend::ReleaseFinger(int64_t sdlFinger) {
    fingers_.erase(sdlFinger);
}

Vec2 SdlInputBackend::MousePosition(uint32_t windowId, int x, int y) const {
    // Mouse coordinates are in window points; the screen is in drawable pixels, origin bottom-left.
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::Width()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::Height()) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy};
}

void SdlInputBackend::Handle(const SDL_Event& e) {
    if (!input_) input_ = loop_.GetSystem<InputSystem>();
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        loop_.RequestQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        loop_.SetApplicationPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        loop_.SetApplicationPaused(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            loop_.RequestQuit();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            loop_.SetApplicationPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            loop_.SetApplicationPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateScreen(SDL_GetWindowFromID(e.window.windowID));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (input_) input_->CancelAll();
            fingers_.clear();
            mouseDown_ = false;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    if (input_) HandleInput(e, *input_);
}

void SdlInputBackend::HandleInput(const SDL_Event& e, InputSystem& input) {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    switch (e.type) {
    case SDL_KEYDOWN:
        if (!e.key.repeat) input.KeyDown(MapKey(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        input.KeyUp(MapKey(e.key.keysym.sym));
        break;
    case SDL_FINGERDOWN: {
        int id = FingerFor(e.tfinger.fingerId, true);
        input.FingerDown(id, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
        break;
    }
    case SDL_FINGERMOTION: {
        int id = FingerFor(e.tfinger.fingerId, false);
        if (id >= 0) input.FingerMove(id, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
        break;
    }
    case SDL_FINGERUP: {
        int id = FingerFor(e.tfinger.fingerId, false);
        if (id >= 0) input.FingerUp(id, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h});
        ReleaseFinger(e.tfinger.fingerId);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (SDL_GetNumTouchDevices() > 0) break;
        mouseDown_ = true;
        input.FingerDown(0, MousePosition(e.button.windowID, e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.FingerMove(0, MousePosition(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (!mouseDown_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = false;
        input.FingerUp(0, MousePosition(e.button.windowID, e.button.x, e.button.y));
        break;
    default:
        break;
    }
}

} // namespace Engine
