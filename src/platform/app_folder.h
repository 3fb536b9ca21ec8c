#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// The settings file's name in a program folder.
inline constexpr std::string_view kSettingsFile = "set.ini";

// The folder of the running executable as a UTF-8 file-system path with a
// trailing '/', or "" when it cannot be found. Every data file of the program
// is found relative to it.
std::string ExecutableFolder();

// The folder that holds the shipped data for the executable in `exe_folder`
// (UTF-8, trailing '/'): that folder itself when it holds set.ini, else
// ../share/quillmoor/ beside it when that exists, else `exe_folder` (whose
// start-up check then says what is missing). The program, the command-line
// tool and the classroom server all find their data through it.
std::string ShippedFolder(const std::string& exe_folder);

// Without XDG_RUNTIME_DIR (a service, a bare shell) Qt's drawing system warns
// on every start: this gives the process a private one, /tmp/quillmoor-runtime-UID
// (made mode 0700, and used only when it is this user's own folder).
void EnsureRuntimeFolder();

// `folder` with a trailing '/' (an empty one stays empty).
std::string WithSlash(std::string folder);

}  // namespace quillmoor
