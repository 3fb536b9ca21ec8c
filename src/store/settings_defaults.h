#pragma once

#include <string>

namespace quillmoor {

// Gives the set.ini at `gbk_path` every key of the [QUILLMOOR] section of
// `defaults_gbk` (the text of a set.ini) that it lacks, with the defaults'
// values. The program writes the learner's settings into this file, so every
// key that is present keeps its value, and nothing else in the file changes.
// *added says whether a key was written. False (with the key in *error, UTF-8)
// when a key could not be written.
bool AddMissingSettings(const std::string& gbk_path, const std::string& defaults_gbk, bool* added,
                        std::string* error);

}  // namespace quillmoor
