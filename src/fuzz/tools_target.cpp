// quillmoor-data's packet and replay commands, run in this process on files
// made of the input: the first byte picks the command and the options.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {

// The commands register themselves here, in place of the tool's main().
std::vector<Command>& FuzzCommands() {
  static std::vector<Command> commands;
  return commands;
}

bool RegisterCommand(const Command& command) {
  FuzzCommands().push_back(command);
  return true;
}

}  // namespace quillmoor::tool

namespace quillmoor::fuzz {

namespace {

int Run(const char* name, std::vector<std::string> args) {
  for (const tool::Command& command : tool::FuzzCommands()) {
    if (std::strcmp(command.name, name) != 0) continue;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // What the command prints is not wanted here: stdout goes to /dev/null
    // for the call.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    const int status = command.run(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return status;
  }
  Check(false, "a command is not registered");
  return 0;
}

}  // namespace

int ToolsTarget(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned char pick = data[0];
  const std::string_view rest = Bytes(data + 1, size - 1);
  int status = 0;
  switch (pick % 3) {
    case 0:
      status = Run("packet", {"packet", "dump", WriteScratch("dump.dat", rest)});
      break;
    case 1:
      status = Run("packet", {"packet", "build", WriteScratch("build.json", rest), ScratchFolder() + "built.dat"});
      if (status == 0) Check(Run("packet", {"packet", "dump", ScratchFolder() + "built.dat"}) == 0,
                             "a built packet does not dump");
      break;
    default: {
      // Material, a 0 byte, keys; the pick's other bits give the options.
      const size_t split = rest.find('\0');
      const std::string_view material = rest.substr(0, split);
      const std::string_view keys = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
      std::vector<std::string> args = {"replay", "--layout", std::to_string((pick >> 2) % 9)};
      if (pick & 0x40) args.push_back("--free");
      if (pick & 0x80) args.push_back("--linebreak");
      args.push_back(WriteScratch("material.txt", material));
      args.push_back(WriteScratch("keys.txt", keys));
      status = Run("replay", args);
    }
  }
  Check(status == 0 || status == tool::kBadInput, "a command ended with another status");
  return 0;
}

}  // namespace quillmoor::fuzz
