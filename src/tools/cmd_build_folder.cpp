// quillmoor-data build-folder: assembles a program folder from content/.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/folder_builder.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// Returns the exit code as well as printing, so callers can report and leave in one statement.
int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data build-folder: %s\n", message.c_str());
  return kBadInput;
}

int RunBuildFolder(int argc, char** argv) {
  FolderSources sources;
  // The content folder fixed at build time is the default; --content replaces it.
  sources.content_dir = QUILLMOOR_CONTENT_DIR;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option in last place has no value. It then matches neither option branch, and its leading
    // dash keeps it from being taken as the folder, so it is reported as unexpected.
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--content") == 0 && has_value) {
      sources.content_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--dictionary") == 0 && has_value) {
      sources.wubi_dictionary = argv[++i];
    } else if (argv[i][0] != '-' && folder == nullptr) {
      // Only the first plain word becomes the folder; a second one falls through to the error.
      folder = argv[i];
    } else {
      return Bad(std::string("unexpected argument '") + argv[i] + "'");
    }
  }
  if (folder == nullptr) return Bad("usage: build-folder DIR [--content DIR] [--dictionary FILE]");
  std::string summary, error;
  // Nothing is built until the whole command line has been accepted.
  if (!BuildFolder(folder, sources, &summary, &error)) return Bad(error);
  std::printf("%s: %s\n", folder, summary.c_str());
  return 0;
}

}  // namespace

// Registered by hand: the command's name is not an identifier.
static const bool registered_build_folder = RegisterCommand(
    {"build-folder", "DIR [--content DIR] [--dictionary FILE]",
     "Make or update a complete program folder from content/ (keeps scores, logins and settings).",
     RunBuildFolder});

}  // namespace quillmoor::tool
