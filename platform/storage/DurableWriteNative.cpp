// Native builds: the folder flush in WriteFileAtomically already made the write durable.
#include "platform/storage/detail/DurableWrite.h"

namespace Platform::detail {

void AfterDurableWrite() {}

} // namespace Platform::detail
