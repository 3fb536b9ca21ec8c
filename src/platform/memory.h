#pragma once

namespace quillmoor {

// Gives the free pages of the heap back to the system. The pictures a page
// composes are freed once it is drawn, but the allocator keeps their pages
// for the process unless told otherwise; a page that has opened calls this.
void ReturnFreeMemory();

}  // namespace quillmoor
