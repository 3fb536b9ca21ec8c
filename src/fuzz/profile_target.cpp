// The input as set.ini: the program's keys read, then a key written with a
// value from the input and read back.
#include "fuzz/fuzz_targets.h"
#include "platform/gbk.h"
#include "platform/profile_file.h"

namespace quillmoor::fuzz {

int ProfileTarget(const uint8_t* data, size_t size) {
  const std::string_view text = Bytes(data, size);
  ProfileFile file(Utf8ToGbk(WriteScratch("set.ini", text)));
  for (std::string_view key : {"DBName", "ServerIP", "ServerPort", "ExerciseTime", "TextErrorColor"}) {
    const std::string value = file.GetString("QUILLMOOR", key, "");
    Check(value.size() < ProfileFile::kStringBufferSize, "a string longer than its buffer");
    file.GetInt("QUILLMOOR", key, -1);
  }
  // Names and a value taken from the input itself.
  const std::string_view section = text.substr(0, 8);
  const std::string_view key = text.substr(size / 3, 8);
  const std::string_view value = text.substr(size / 2, 40);
  if (file.WriteString(section, key, value)) file.GetString(section, key, "");
  if (file.WriteInt("QUILLMOOR", "ServerPort", static_cast<int>(size))) {
    Check(file.GetInt("QUILLMOOR", "ServerPort", -1) == static_cast<int>(size),
          "a written number does not read back");
  }
  return 0;
}

}  // namespace quillmoor::fuzz
