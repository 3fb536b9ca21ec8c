#pragma once

#include <string>

namespace quillmoor {

// The folder of the running executable as a UTF-8 file-system path with a
// trailing '/', or "" when it cannot be found. Every data file of the program
// is found relative to it.
std::string ExecutableFolder();

}  // namespace quillmoor
