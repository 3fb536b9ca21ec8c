/*
 * Holds the table of targets, the scratch folder that file-reading targets share and the check
 * that turns a broken invariant into an abort. One folder serves the whole process, so a file
 * written in one run is still there in the next until the same name is written again.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"
#include "platform/temp_folder.h"

namespace quillmoor::fuzz {

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"packet", PacketTarget},     {"code_table", CodeTableTarget}, {"skin_table", SkinTableTarget},
      {"keyboard", KeyboardTarget}, {"profile", ProfileTarget},      {"gbk", GbkTarget},
      {"bitmap", BitmapTarget},     {"tools", ToolsTarget},          {"classroom", ClassroomTarget},
  };
  return targets;
}

namespace {

// Never destroyed before the exit handlers run; the folder goes with it then.
TempFolder& Scratch() {
  static TempFolder* folder = [] {
    auto* made = new TempFolder;
    // The static is set by the time this handler runs, so Scratch() returns the existing folder
    // and does not make another.
    std::atexit([] { delete &Scratch(); });
    return made;
  }();
  return *folder;
}

}  // namespace

const std::string& ScratchFolder() { return Scratch().Path(); }

std::string WriteScratch(std::string_view name, std::string_view bytes) {
  return Scratch().Write(name, bytes);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace quillmoor::fuzz
