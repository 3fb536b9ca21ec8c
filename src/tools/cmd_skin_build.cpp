// quillmoor-data skin-build DIR [CONTENT]: draws the skin into the program folder DIR.
#include <cstdio>
#include <filesystem>

#include "tools/skin/skin_builder.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

int RunSkinBuild(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: quillmoor-data skin-build DIR [CONTENT_DIR]\n");
    return kBadInput;
  }
  const std::filesystem::path content =
      argc == 3 ? std::filesystem::path(argv[2]) : std::filesystem::path(QUILLMOOR_CONTENT_DIR);
  std::string error;
  if (!BuildSkin(argv[1], content, &error)) {
    std::fprintf(stderr, "skin-build: %s\n", error.c_str());
    return kBadInput;
  }
  return 0;
}

}  // namespace

// Registered by hand: the command's name is not an identifier.
static const bool registered_skin_build = RegisterCommand({"skin-build", "DIR [CONTENT_DIR]",
    "Draw the skin pictures and tables into the program folder DIR.", RunSkinBuild});

}  // namespace quillmoor::tool
