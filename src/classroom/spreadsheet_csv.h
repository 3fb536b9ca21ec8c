#pragma once

#include <string>

namespace quillmoor::classroom {

// What a spreadsheet needs of a CSV file to open it as it is: UTF-8 after a
// byte order mark (so that it reads the Chinese as such), lines ended by
// CR LF, and fields that never pass for formulas.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// One field (UTF-8) quoted where needed; a text that a spreadsheet would take
// for a formula gets a leading ', and a NUL (which ends the text for many
// spreadsheet programs) is left out.
std::string SpreadsheetField(std::string text);

}  // namespace quillmoor::classroom
