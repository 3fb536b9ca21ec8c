// quillmoor-data: builds a program folder, inspects packets and tables, and other
// commands for whoever prepares or checks a Quillmoor installation.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/app_folder.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// The list is created on first use, because commands register from static initialisers in other
// source files, whose order is not fixed. A plain global could still be unconstructed at that
// time.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

void PrintHelp(FILE* out) {
  std::fprintf(out,
               "quillmoor-data - prepares and inspects a Quillmoor program folder\n\n"
               "Usage: quillmoor-data COMMAND [ARGS...]\n\nCommands:\n");
  // Sorts a copy, so the help is alphabetical whatever the registration order and the shared list
  // stays as it is.
  std::vector<Command> sorted = Commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const Command& c : sorted) {
    std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.summary);
  }
  std::fprintf(out, "  --help\n      Show this text.\n");
}

bool IsHelp(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "help") == 0;
}

}  // namespace

std::string DefaultProgramFolder() { return ShippedFolder(ExecutableFolder()); }

// The constant true gives QUILLMOOR_TOOL_COMMAND a value to initialise its static with, which is
// what makes the call run at start-up.
bool RegisterCommand(const Command& command) {
  Commands().push_back(command);
  return true;
}

}  // namespace quillmoor::tool

int main(int argc, char** argv) {
  using namespace quillmoor::tool;
  if (argc < 2 || IsHelp(argv[1])) {
    PrintHelp(stdout);
    // No arguments print the same help as --help but count as bad input: status 2 instead of 0.
    return argc < 2 ? kBadInput : 0;
  }
  for (const Command& c : Commands()) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    // "quillmoor-data COMMAND --help" answers for every command alike.
    if (argc == 3 && IsHelp(argv[2])) {
      // Only exactly one argument after the command is taken as a help request; with more, the
      // command gets them all.
      std::printf("Usage: quillmoor-data %s %s\n  %s\n", c.name, c.usage, c.summary);
      return 0;
    }
    return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "quillmoor-data: unknown command '%s' (see quillmoor-data --help)\n", argv[1]);
  return kBadInput;
}
