// quillmoor-data icons DIR [CONTENT_DIR]: the program's icon in the layout of
// an icon theme (DIR/scalable/apps/NAME.svg, DIR/SIZExSIZE/apps/NAME.png).
#include <cstdio>
#include <filesystem>

#include "tools/skin/skin_parts.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// Draws one icon from the skin's palette and writes it as a scalable SVG and as a PNG for each
// listed size. RunIcons loads the palette, hands the drawings to a SkinWriter rooted at DIR, and
// checks the writer once at the end. The static registration makes it available as a command.
constexpr const char kIconName[] = "org.quillmoor.Quillmoor";
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

int RunIcons(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: quillmoor-data icons DIR [CONTENT_DIR]\n");
    return kBadInput;
  }
  const std::filesystem::path content =
      argc == 3 ? std::filesystem::path(argv[2]) : std::filesystem::path(QUILLMOOR_CONTENT_DIR);
  std::string error;
  skin::Palette palette;
  // The application check comes first and sets no message, so an empty error below means that it
  // failed, not the palette.
  if (!skin::EnsureGuiApplication() || !palette.Load(content / "skin" / "palette.txt", &error)) {
    std::fprintf(stderr, "icons: %s\n", error.empty() ? "no drawing without a GUI application" : error.c_str());
    return kBadInput;
  }
  skin::SkinWriter out(argv[1]);
  const std::string name = kIconName;
  out.Bytes("scalable/apps/" + name + ".svg", skin::IconSvg(palette));
  for (int size : kSizes) {
    // Size 48 gives the folder 48x48.
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    out.Bytes(folder + "/apps/" + name + ".png", skin::IconPng(palette, size));
  }
  if (!out.ok()) {
    std::fprintf(stderr, "icons: %s\n", out.Error().c_str());
    return kBadInput;
  }
  return 0;
}

}  // namespace

static const bool registered_icons = RegisterCommand(
    {"icons", "DIR [CONTENT_DIR]", "Draw the program's icon (SVG and PNGs) into an icon theme folder DIR.",
     RunIcons});

}  // namespace quillmoor::tool
