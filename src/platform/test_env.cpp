// Linked into every test program: gives the tests the repository root and the
// build's program folder as QUILLMOOR_SOURCE_DIR and QUILLMOOR_FOLDER (unless the
// caller's environment already names them), before any test runs.
#include <cstdlib>

namespace {

const bool kTestEnvironmentSet = [] {
  setenv("QUILLMOOR_SOURCE_DIR", QUILLMOOR_TEST_SOURCE_DIR, 0);
  setenv("QUILLMOOR_FOLDER", QUILLMOOR_TEST_FOLDER, 0);
  return true;
}();

}  // namespace
