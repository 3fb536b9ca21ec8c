// quillmoor-data drill: drives one drill's rules without a window, one command
// from standard input at a time, and prints its state after each as a JSON
// line. Each drill has its own file; this one picks it by the second word.
#include <cstdio>
#include <cstring>

#include "tools/drill_commands.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

struct Drill {
  const char* name;
  CommandFn run;
};

constexpr Drill kDrills[] = {
    {"radicals", RunRadicalsDrill},
    {"voucher", RunVoucherDrill},
    {"bill", RunBillDrill},
    {"word", RunWordDrill},
};

int RunDrill(int argc, char** argv) {
  if (argc >= 2) {
    for (const Drill& d : kDrills) {
      if (std::strcmp(d.name, argv[1]) == 0) return d.run(argc - 1, argv + 1);
    }
  }
  std::fprintf(stderr, "quillmoor-data drill: needs one of:");
  for (const Drill& d : kDrills) std::fprintf(stderr, " %s", d.name);
  std::fprintf(stderr, " (see quillmoor-data --help)\n");
  return kBadInput;
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(drill,
                       "radicals --folder DIR [--zones MASK] | "
                       "voucher|bill|word --folder DIR [--set FIELD=VALUE ...]",
                       "Drive a drill from commands on standard input, one JSON line of its state "
                       "after each. radicals: start, sequence KEYS, key A-Z|backspace|enter|f4, "
                       "tick, limit SECONDS. voucher (book=ROW-INDEX|NAME, start_page, start_item, "
                       "random, pages), bill (unit_decimals, quantity_decimals, digits, timing, "
                       "seconds, count, decimal_point, enter_operator, type), word (mode, seconds, "
                       "count, range): start, tick, key CHAR|backspace|enter|kp0..kp9|f4; bill also "
                       "text T and bill A,B,...|F1*F2,...; word also word W.",
                       RunDrill);

}  // namespace quillmoor::tool
