// libFuzzer target over the catalogue's CSV reader and the "Level" column read on top of it.
// Run from the repository root, e.g.:
//   build-voxel-asan/bin/fuzz_csv -max_total_time=600 CORPUS_DIR fuzz/csv/corpus
#include "game/voxel/AssetManager.h"
#include "game/voxel/CSVReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Every line comes in order, and no field holds more than the text did (quotes and carriage
    // returns are never kept, so nothing grows).
    int next = 0;
    size_t fieldBytes = 0, lines = 0;
    Vorn::CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
        Check(index == next++);
        Check(!line.empty());
        for (const auto& field : line) {
            fieldBytes += field.size();
            Check(field.find('\r') == std::string::npos);
        }
        ++lines;
    });
    Check(fieldBytes <= size);
    // CR, LF and CRLF each end a line, so a line needs one of them before the next can start.
    const auto ends = std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
    Check(lines <= static_cast<size_t>(ends) + 1);

    std::string error;
    const auto names = Vorn::AssetManager::ReadLevelColumn(text, error);
    Check(error.empty() || names.empty());
    Check(names.size() <= lines);
    return 0;
}
