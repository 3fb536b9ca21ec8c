/*
 * Checks the parsing of a process map listing and the release of mapped font pages. The first test
 * feeds a fixed listing to the parser; the second maps a real font, touches it, releases it and
 * reads it again. Between those steps the kernel's own figures for this process show whether the
 * pages were resident.
 */
#include "platform/memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace quillmoor {
namespace {

TEST(FontPagesTest, FindsOnlyReadOnlyMappingsOfFontFiles) {
  // Three lines qualify: a .ttc, an upper-case .TTF mapped shared, and a .pfb on a last line
  // without a line break. The others fail on permissions, a missing or non-font path, the
  // "(deleted)" suffix or their format.
  const std::string maps =
      "7f0000000000-7f0000400000 r--p 00000000 08:01 101   /usr/share/fonts/truetype/arphic/uming.ttc\n"
      "7f0000400000-7f0000410000 r--s 00000000 08:01 102   /usr/share/fonts/X/Upper.TTF\n"
      "7f0000500000-7f0000510000 r-xp 00000000 08:01 103   /usr/lib/libfreetype.so.6\n"
      "7f0000600000-7f0000610000 rw-p 00000000 08:01 104   /home/a/b.otf\n"
      "7f0000700000-7f0000710000 r--p 00000000 08:01 105   /tmp/c.ttf (deleted)\n"
      "7f0000800000-7f0000810000 r--p 00000000 00:00 0 \n"
      "7f0000900000-7f0000910000 r--p 00000000 08:01 106   /usr/share/fontconfig/cache-8\n"
      "55550000-55560000 rw-p 00000000 00:00 0          [heap]\n"
      "garbage\n"
      "7f0000a00000-7f0000a01000 r--p 00000000 08:01 107   /usr/share/fonts/type1/n.pfb";
  // Each length is end minus start: 7f0000a01000 - 7f0000a00000 = 0x1000.
  const std::vector<AddressRange> expected = {
      {0x7f0000000000, 0x400000}, {0x7f0000400000, 0x10000}, {0x7f0000a00000, 0x1000}};
  EXPECT_EQ(FontFileMappings(maps), expected);
  EXPECT_TRUE(FontFileMappings("").empty());
}

// The resident size of the mapping starting at `start`, from /proc/self/smaps.
long ResidentKib(const void* start) {
  // The dash ends the address, so a longer address with the same leading digits does not match.
  char head[32];
  std::snprintf(head, sizeof head, "%lx-", reinterpret_cast<unsigned long>(start));
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind(head, 0) == 0) inside = true;
    // The first Rss line after the matching header belongs to that mapping; -1 means no header
    // matched.
    if (inside && line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
  }
  return -1;
}

// A real font file as the text engine maps it: its pages leave the process
// and read back unchanged.
TEST(FontPagesTest, ReleasesAMappedFontsPagesAndKeepsItsContent) {
  const char* const path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int fd = open(path, O_RDONLY);
  if (fd < 0) GTEST_SKIP() << path << " is missing (fonts-dejavu-core)";
  const off_t size = lseek(fd, 0, SEEK_END);
  void* map = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping outlives the descriptor.
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  const auto* bytes = static_cast<const unsigned char*>(map);
  auto sum = [&] {
    unsigned long s = 0;
    for (off_t i = 0; i < size; ++i) s = s * 31 + bytes[i];
    return s;
  };
  // Summing reads every byte and so brings the pages in; without it there might be nothing
  // resident to release.
  const unsigned long before = sum();
  EXPECT_GT(ResidentKib(map), 0);

  // At least, not exactly: mappings cover whole pages, and other fonts may be mapped too.
  EXPECT_GE(ReleaseFontPages(), static_cast<size_t>(size));
  // This must come before the second sum, which brings the pages back.
  EXPECT_EQ(ResidentKib(map), 0);
  EXPECT_EQ(sum(), before);
  munmap(map, static_cast<size_t>(size));
}

}  // namespace
}  // namespace quillmoor
