#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

class DataSet;

// The score export: a comma-separated text file of GBK bytes, lines ending
// "\r\n", a header line and one line of eleven fields per score row (login
// name, function name, speed "%.2f", accuracy "%.2f%%", correct, wrong,
// backspaces, key presses, characters typed, seconds, start time).
//
// A field holding a comma, a double quote, CR or LF is put in double quotes
// with its double quotes doubled, as spreadsheet programs read it, so that
// every line keeps its eleven fields; any other field is written as it is.
// (GBK trail bytes are 0x40 or above, so they never look like one of these.)

// The header line, with its "\r\n".
const std::string& ExportHeader();

// The line of score row `row`, with its "\r\n".
std::string ExportLine(const DataSet& scores, int row);

// The whole file: the header and a line per row in the set's order.
std::string ExportText(const DataSet& scores);

// Creates (or replaces) the file at `path` (a UTF-8 file-system path) and
// writes ExportText(scores) to it. 1, or -1 when the file cannot be created
// or written.
int WriteExportFile(const std::string& path, const DataSet& scores);

}  // namespace quillmoor
