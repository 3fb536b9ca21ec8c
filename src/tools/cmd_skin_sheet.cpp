// quillmoor-data skin-sheet FOLDER OUT.png: a contact sheet of a skin folder.
#include <cstdio>

#include "tools/skin/skin_sheet.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

int RunSkinSheet(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillmoor-data skin-sheet FOLDER OUT.png\n");
    return kBadInput;
  }
  std::string error;
  if (!BuildContactSheet(argv[1], argv[2], &error)) {
    std::fprintf(stderr, "skin-sheet: %s\n", error.c_str());
    return kBadInput;
  }
  return 0;
}

}  // namespace

// Registered by hand: the command's name is not an identifier.
static const bool registered_skin_sheet = RegisterCommand({"skin-sheet", "FOLDER OUT.png",
    "Draw one PNG of every skin picture with its name (red as a checkerboard).", RunSkinSheet});

}  // namespace quillmoor::tool
