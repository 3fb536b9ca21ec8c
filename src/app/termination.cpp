/*
 * Both use _exit, which skips atexit handlers and stdio flushing.
 */
#include "app/termination.h"

#include <unistd.h>

namespace quillmoor {

void TerminateNow() { _exit(0); }
void TerminateFailed() { _exit(1); }

}  // namespace quillmoor
