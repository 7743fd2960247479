// Process-wide picture quality the game asks of the renderer: the multisample count of the
// screen. The GL backend reads it at the start of every frame, so a change (the settings switch)
// shows from the next frame on; the count in use is the nearest the context offers (none where it
// offers none), reported by the backend's ScreenSamples().
#pragma once

namespace Engine {

/// Samples per pixel wanted for the screen: 0 or 1 is none, otherwise 2, 4, 8... (clamped to what
/// the GPU offers). Engine default: 0.
void SetScreenSamples(int samples);
int RequestedScreenSamples();

} // namespace Engine
