// open(O_NONBLOCK), fstat on the opened file (no race with a swap after a check), bounded read.
#include "platform/storage/GuardedRead.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

GuardedRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    GuardedRead result;
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return result;
        result.status = GuardedRead::Status::Unreadable;
        result.reason =
            errno == EISDIR ? "it is a folder" : std::string("it cannot be opened: ") + std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.status = GuardedRead::Status::Unreadable;
        result.reason = std::string("it cannot be examined: ") + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = GuardedRead::Status::Unreadable;
        result.reason = std::string("it is ") + KindOf(info.st_mode);
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.status = GuardedRead::Status::TooLarge;
        result.reason = Engine::Str("it is ", info.st_size, " bytes, over the limit of ", maxBytes);
        return result;
    }
    // Read to the limit whatever fstat said: the file may grow while it is read.
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = GuardedRead::Status::Unreadable;
            result.reason = std::string("it cannot be read: ") + std::strerror(errno);
            return result;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {
            result.status = GuardedRead::Status::TooLarge;
            result.reason = Engine::Str("it grew past the limit of ", maxBytes, " bytes while it was read");
            return result;
        }
    }
    result.status = GuardedRead::Status::Read;
    result.text = std::move(text);
    return result;
}

} // namespace Platform
