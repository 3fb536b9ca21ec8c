#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor::fuzz {

// Fuzz targets: each feeds arbitrary bytes to one of the program's readers of
// outside input and exercises what it read. A target must never crash, leak,
// read outside the bytes or allocate far beyond their size, whatever they are;
// a broken invariant aborts. Each returns 0.
//
// The same functions run as libFuzzer programs (QUILLMOOR_FUZZ builds, one
// program per target) and, in the ordinary test suite, over every file of
// their seed corpus in src/fuzz/corpus/<name>/.
int PacketTarget(const uint8_t* data, size_t size);     // packet reader, stream cutting
int CodeTableTarget(const uint8_t* data, size_t size);  // code-table files and their lookups
int SkinTableTarget(const uint8_t* data, size_t size);  // table-file lines, skin buttons and positions
int KeyboardTarget(const uint8_t* data, size_t size);   // keyboard position tables, finger charts
int ProfileTarget(const uint8_t* data, size_t size);    // set.ini reading and writing
int GbkTarget(const uint8_t* data, size_t size);        // GBK and UTF-8 conversion
int BitmapTarget(const uint8_t* data, size_t size);     // BMP header check and decoding
int ToolsTarget(const uint8_t* data, size_t size);      // quillmoor-data packet and replay
int ClassroomTarget(const uint8_t* data, size_t size);  // what the classroom server sends

struct Target {
  const char* name;  // the corpus folder and the libFuzzer program's stem
  int (*run)(const uint8_t* data, size_t size);
};
const std::vector<Target>& Targets();

// Helpers of the targets.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}
// A folder of this process for targets that read files, made on first use
// and removed at exit; UTF-8, ending in '/'.
const std::string& ScratchFolder();
// Replaces the file `name` inside ScratchFolder() (folders made on the way);
// its full path.
std::string WriteScratch(std::string_view name, std::string_view bytes);
// Aborts with the message when `ok` is false: a broken invariant is a finding.
void Check(bool ok, const char* what);

}  // namespace quillmoor::fuzz
