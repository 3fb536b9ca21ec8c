#include "platform/memory.h"

#include <malloc.h>

namespace quillmoor {

void ReturnFreeMemory() { malloc_trim(0); }

}  // namespace quillmoor
