// SIGTERM and SIGINT asking the game to quit. The handler only sets a flag; the main loop quits
// at the end of the frame that sees it, and long work (a layout being built) checks it and gives
// up, so a load that takes long or never ends still lets the process quit when asked.
#pragma once

namespace Engine {

/// Installs the handlers (once; later calls do nothing). Further signals change nothing; SIGKILL
/// remains for a process that does not quit.
void InstallQuitSignalHandlers();
/// True once a quit signal has arrived.
bool QuitSignalled();
/// For tests: as if a quit signal had arrived (or, with false, had not).
void SetQuitSignalled(bool value);

} // namespace Engine
