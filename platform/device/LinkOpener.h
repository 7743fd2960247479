// Where the device bridge hands a link it has checked: on a desktop with a display, the system's
// opener started as a child process with an argument vector (never through a shell); headless
// and in tests, a line {"time", "url"} appended to links.jsonl in the data folder.
#pragma once

#include <filesystem>
#include <string>

namespace Platform {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    /// Opens an address the bridge has already checked; false when it could not be handed over.
    virtual bool Open(const std::string& url) = 0;
};

/// Starts `program url` as a child process (found on the PATH) and reaps it when it ends.
class SystemLinkOpener : public LinkOpener {
public:
    static constexpr const char* DEFAULT_PROGRAM = "xdg-open";
    explicit SystemLinkOpener(std::string program = DEFAULT_PROGRAM) : program_(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

/// Appends {"time": ISO 8601 UTC, "url": url} to a JSON-lines file.
class LinkRecorder : public LinkOpener {
public:
    /// Name of the file in the data folder.
    static constexpr const char* FILE_NAME = "links.jsonl";
    explicit LinkRecorder(std::filesystem::path file) : file_(std::move(file)) {}
    bool Open(const std::string& url) override;
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace Platform
