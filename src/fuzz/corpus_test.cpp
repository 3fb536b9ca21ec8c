// Every file of every seed corpus through its target, so that an input a
// fuzzer once broke the program with stays harmless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "platform/temp_folder.h"

namespace quillmoor::fuzz {

// Parameters print as their names.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

namespace {

class CorpusTest : public testing::TestWithParam<Target> {};

TEST_P(CorpusTest, EveryFileIsHandled) {
  const Target& target = GetParam();
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("QUILLMOOR_SOURCE_DIR")) / "src/fuzz/corpus" / target.name;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = ReadTestFile(entry.path());
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++files;
  }
  EXPECT_GT(files, 0) << "no seed files in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusTest, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmoor::fuzz
