// quillmoor-data drill NAME: drives one drill's rules headless. Each drill's
// driver lives in its own file; this table names them.
#include <cstdio>
#include <cstring>

#include "tools/tool_command.h"

namespace quillmoor::tool {

int RunVoucherDrill(int argc, char** argv);
int RunBillDrill(int argc, char** argv);
int RunWordDrill(int argc, char** argv);

namespace {

struct DrillCommand {
  const char* name;
  CommandFn run;
};

constexpr DrillCommand kDrills[] = {
    {"voucher", RunVoucherDrill},
    {"bill", RunBillDrill},
    {"word", RunWordDrill},
};

int RunDrill(int argc, char** argv) {
  if (argc >= 2) {
    for (const DrillCommand& d : kDrills) {
      if (std::strcmp(argv[1], d.name) == 0) return d.run(argc - 1, argv + 1);
    }
  }
  std::fprintf(stderr, "quillmoor-data drill: name a drill:");
  for (const DrillCommand& d : kDrills) std::fprintf(stderr, " %s", d.name);
  std::fprintf(stderr, "\n");
  return kBadInput;
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(drill,
                       "drill voucher|bill|word --folder DIR [--set FIELD=VALUE ...] < COMMANDS",
                       "Drive a drill's rules: set fields of its settings block, then run one command "
                       "a line (start, tick, key X, and per drill text T, bill A,B,..., word W) and "
                       "print the drill's state as a JSON line after each.",
                       RunDrill);

}  // namespace quillmoor::tool
