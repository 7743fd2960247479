// What makes a written file last beyond the process, after it is complete on the file system:
// nothing more on a desktop (the folder was flushed), a copy to the browser's persistent
// storage in the browser build.
#pragma once

namespace Platform::detail {

/// Called by WriteFileAtomically after each successful write, on the writing thread.
void AfterDurableWrite();

} // namespace Platform::detail
