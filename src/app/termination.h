#pragma once

namespace quillmoor {

// Ends the process at once with exit code 0: no destructor runs, nothing is
// saved or closed. The exit buttons, the screen check and the classroom
// server's quit order end the program this way.
[[noreturn]] void TerminateNow();
// The same with exit code 1: the program could not be used.
[[noreturn]] void TerminateFailed();

}  // namespace quillmoor
