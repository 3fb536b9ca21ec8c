#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmoor {

// Gives the free pages of the heap back to the system. The pictures a page
// composes are freed once it is drawn, but the allocator keeps their pages
// for the process unless told otherwise; a page that has opened calls this.
void ReturnFreeMemory();

// A range of the process's address space.
struct AddressRange {
  std::uintptr_t start = 0;
  std::size_t length = 0;
  bool operator==(const AddressRange&) const = default;
};

// The read-only mappings of font files in a /proc/PID/maps listing.
std::vector<AddressRange> FontFileMappings(std::string_view maps);

// Unmaps the pages of the font files the text engine has mapped, which stay
// in the system's file cache. A glyph drawn once is cached as pixels, so the
// font file is read again only for a character not drawn before; but every
// page of it touched so far (each read maps its neighbours too) would
// otherwise stay counted to the process — several MiB for the CJK fonts.
// Returns how many bytes of mappings were released.
std::size_t ReleaseFontPages();

}  // namespace quillmoor
