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

// The keys of the classroom connection, which a school's central settings
// keep applying at every start.
inline constexpr const char* kClassroomKeys[] = {"ConnectMode", "ServerIP", "ServerPort"};

// Gives an account's set.ini (`gbk_path`) the school's central settings
// (`central_gbk`, the text of a set.ini). At the account's first start every
// key of the central file is taken; at every later start only the classroom
// keys, each unless the account has changed it since it was last taken.
// `taken` is the record of what was last taken ("KEY=VALUE" lines, GBK),
// read and brought up to date here; the caller keeps it between starts.
// False (with the key in *error, UTF-8) when a key could not be written.
bool ApplyCentralSettings(const std::string& gbk_path, const std::string& central_gbk, bool first_start,
                          std::string* taken, std::string* error);

}  // namespace quillmoor
