// The comma-separated text reader of the level catalogue. Fields may be quoted anywhere; a quoted
// field keeps its commas and line feeds, and two quotes inside quotes give one. Outside quotes CR,
// LF and CRLF each end a line; inside quotes carriage returns are dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vorn {

class CSVReader {
public:
    /// Called once per line with the line's index (from 0) and its fields. The list is the
    /// reader's own and is cleared after the call returns: copy what you keep.
    using ReadLineDelegate = std::function<void(int lineIndex, const std::vector<std::string>& line)>;

    /// Splits the text into lines of fields, calling line_reader once per line that is not empty
    /// (empty lines are skipped and not counted). A text that ends in an opening quote, or a
    /// comma, line feed or carriage return inside quotes gives no line after the last complete
    /// one; one that ends in any other character inside quotes still gives its last line.
    static void LoadFromString(const std::string& file_contents, const ReadLineDelegate& line_reader);
};

} // namespace Vorn
