// The catalogue's CSV reader.
#include "game/voxel/CSVReader.h"

namespace Vorn {

void CSVReader::LoadFromString(const std::string& file_contents, const ReadLineDelegate& line_reader) {
    std::string field;
    std::vector<std::string> line;
    bool quoted = false;
    bool content = false; // the current line holds a character of its own (a field, a comma, a quote)
    int lineIndex = 0;
    const size_t size = file_contents.size();
    auto endField = [&] {
        line.push_back(field);
        field.clear();
    };
    auto endLine = [&] {
        line_reader(lineIndex, line);
        line.clear();
        content = false;
        ++lineIndex;
    };
    for (size_t i = 0; i < size; ++i) {
        const char c = file_contents[i];
        const bool last = i + 1 == size;
        if (c == '\r' && quoted) continue;
        if ((c == '\r' || c == '\n') && !quoted) {
            // CR, LF and CRLF all end a line; an empty line (a blank line, a trailing line end) is
            // skipped, so that it neither ends the catalogue early nor counts as an entry.
            if (c == '\r' && !last && file_contents[i + 1] == '\n') ++i;
            if (!content) continue;
            endField();
            endLine();
            continue;
        }
        content = true;
        if (quoted && (c == ',' || c == '\n')) {
            field += c;
        } else if (c == ',') {
            endField();
            if (last) endLine();
        } else if (c == '"') {
            if (!quoted) {
                quoted = true;
                continue;
            }
            quoted = false;
            if (last) {
                endField();
                endLine();
            } else if (file_contents[i + 1] == '"') {
                field += '"';
                quoted = true;
                ++i;
            }
        } else {
            field += c;
            if (last) {
                endField();
                endLine();
            }
        }
    }
}

} // namespace Vorn
