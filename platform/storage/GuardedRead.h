// Reading a small file of the data folder that the player, another program or an attacker may
// have replaced with something else: only a regular file is read, it is opened without blocking
// (a FIFO or a device in its place never stalls start-up), and a file over a size limit is refused
// before it is read, so a link to an endless device cannot fill the memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Platform {

/// Largest save or preference file read (a real one is a few hundred bytes).
inline constexpr std::size_t MAX_DATA_FILE_BYTES = 4u << 20;

struct GuardedRead {
    enum class Status {
        Read,       ///< `text` holds the whole file
        Missing,    ///< nothing at that path
        Unreadable, ///< a folder, a FIFO, a device, or no permission to read
        TooLarge,   ///< a regular file over the limit; not read
    };
    Status status = Status::Missing;
    std::string text;
    std::string reason; ///< what was found instead, for a log line
};

/// Reads `file` (links followed) when it is a regular file of at most `maxBytes`.
GuardedRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes = MAX_DATA_FILE_BYTES);

} // namespace Platform
