// The six code-table files of a program folder made of the input, loaded and
// looked up as the input method and the article analysis do.
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/gbk.h"
#include "wubi/code_table.h"

namespace quillmoor::fuzz {

int CodeTableTarget(const uint8_t* data, size_t size) {
  const std::string_view bytes = Bytes(data, size);
  for (const char* name : {"mb.dat", "mb2.dat", "mb_j1.dat", "mb_j2.dat", "mb_j3.dat", "mb_j4.dat"}) {
    WriteScratch(std::string("material/") + name, bytes);
  }
  CodeTable table;
  table.Load(Utf8ToGbk(ScratchFolder()));

  std::vector<std::string> list;
  std::string code;
  for (std::string_view probe : {std::string_view("a"), std::string_view("gggg"), bytes.substr(0, 2),
                                 bytes.substr(0, 4), bytes.substr(size / 2, 4)}) {
    list.clear();
    table.Candidates(probe, &list);
    if (table.CodeOf(probe, &code) >= 0) {
      Check(code.size() <= static_cast<size_t>(CodeTable::kMaxCode), "a code over 4 bytes");
    }
  }
  table.AnalyseMaterial(bytes.substr(0, 4096));
  return 0;
}

}  // namespace quillmoor::fuzz
