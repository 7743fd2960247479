#include "tests/support/TestLoop.h"

#include <random>
#include <sstream>
#include <sys/wait.h>

namespace VornTest {

TempDir::TempDir() {
    std::random_device rd;
    path_ =
        std::filesystem::temp_directory_path() / ("vorn-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& content) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

int RunCommand(const std::string& command, std::string* output) {
    TempDir scratch;
    auto out = scratch.Path() / "output.txt";
    // The programs run here open GL: Mesa's small leaks at exit are not ours (sanitizer builds).
    int status =
        std::system(("ASAN_OPTIONS=detect_leaks=0 " + command + " > '" + out.string() + "' 2>&1").c_str());
    if (output) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        *output = ss.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace VornTest
