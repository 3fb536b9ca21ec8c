// The entry point of one libFuzzer program; QUILLMOOR_FUZZ_TARGET names its
// target function.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return quillmoor::fuzz::QUILLMOOR_FUZZ_TARGET(data, size);
}
