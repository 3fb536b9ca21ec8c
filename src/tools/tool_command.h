#pragma once

// Subcommands of quillmoor-data. Each lives in its own cmd_*.cpp file in this
// folder and registers itself at start-up:
//
//   static int RunPacket(int argc, char** argv);   // argv[0] is "packet"
//   QUILLMOOR_TOOL_COMMAND(packet, "packet dump FILE | packet build JSON OUT",
//                          "Print a data packet as JSON, or write one from JSON.",
//                          RunPacket);
//
// A command returns the process exit status: 0 success, 2 bad arguments or bad
// input (after one clear line on stderr), never a crash or a partial output file.

#include <string>

namespace quillmoor::tool {

using CommandFn = int (*)(int argc, char** argv);

struct Command {
  const char* name;
  const char* usage;    // arguments after the program name
  const char* summary;  // one line
  CommandFn run;
};

bool RegisterCommand(const Command& command);

// The program folder of the Quillmoor beside this tool (UTF-8, trailing '/'):
// the tool's own folder in a build or an unpacked copy, the shipped folder
// (<prefix>/share/quillmoor/) when installed. Commands that read a program
// folder use it when no --folder is given.
std::string DefaultProgramFolder();

// Exit status for bad arguments or bad input.
inline constexpr int kBadInput = 2;

}  // namespace quillmoor::tool

#define QUILLMOOR_TOOL_COMMAND(ident, usage, summary, fn)          \
  static const bool quillmoor_tool_registered_##ident =            \
      ::quillmoor::tool::RegisterCommand({#ident, usage, summary, fn})
