#pragma once

// The drills of `quillmoor-data drill NAME ...`, one function per drill in its
// own cmd_drill_*.cpp; cmd_drill.cpp dispatches on NAME. argv[0] is NAME.

namespace quillmoor::tool {

int RunRadicalsDrill(int argc, char** argv);
int RunVoucherDrill(int argc, char** argv);
int RunBillDrill(int argc, char** argv);
int RunWordDrill(int argc, char** argv);

}  // namespace quillmoor::tool
