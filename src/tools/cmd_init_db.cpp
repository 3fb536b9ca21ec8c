// quillmoor-data init-db: an empty database with the program's tables.
#include <cstdio>
#include <string>

#include "tools/folder_database.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// Creates the database file named by its single argument through CreateEmptyDatabase, reporting a
// wrong argument count or a failed creation on stderr with kBadInput.
int RunInitDb(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "quillmoor-data init-db: usage: init-db FILE\n");
    return kBadInput;
  }
  std::string error;
  if (!CreateEmptyDatabase(argv[1], &error)) {
    std::fprintf(stderr, "quillmoor-data init-db: %s\n", error.c_str());
    return kBadInput;
  }
  std::printf("%s: empty database created\n", argv[1]);
  return 0;
}

}  // namespace

// Initialising this static registers the command, so no other code here has to call RunInitDb.
static const bool registered_init_db = RegisterCommand(
    {"init-db", "FILE", "Create an empty database with the program's five tables (refuses an existing file).",
     RunInitDb});

}  // namespace quillmoor::tool
