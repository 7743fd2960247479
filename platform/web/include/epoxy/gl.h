// The browser build's stand-in for libepoxy: WebGL 2 is GL ES 3.0, whose functions Emscripten
// links directly, so there is nothing to load and the context is never desktop GL.
#pragma once

#include <GLES3/gl3.h>

// Desktop-only; the renderer only touches it on a desktop context.
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif

inline bool epoxy_is_desktop_gl() {
    return false;
}
