// Temp file, fsync, rename, fsync of the folder.
#include "platform/storage/AtomicFile.h"

#include "platform/storage/detail/DurableWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

std::string Reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content, std::string& error) {
    std::filesystem::path temp = target;
    temp += ATOMIC_TEMP_SUFFIX;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason("cannot create " + temp.string());
        return false;
    }
    const auto fail = [&](const std::string& what) {
        error = Reason(what);
        ::unlink(temp.c_str());
        return false;
    };
    if (!WriteAll(fd, content)) {
        ::close(fd);
        return fail("cannot write " + temp.string());
    }
    // Without this the rename could reach the disk before the data, and a power loss would leave
    // an empty file under the target's name.
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush " + temp.string());
    }
    if (::close(fd) != 0) return fail("cannot close " + temp.string());
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + target.string());

    // Makes the rename itself durable. Failing here still leaves a whole file, old or new.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    detail::AfterDurableWrite();
    return true;
}

} // namespace Platform
