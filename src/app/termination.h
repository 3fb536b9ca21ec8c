#pragma once

namespace quillmoor {

// Ends the process at once with exit code 0: no destructor runs, nothing is
// saved or closed. The exit buttons, the screen check and the classroom
// server's quit order end the program this way.
[[noreturn]] void TerminateNow();

}  // namespace quillmoor
