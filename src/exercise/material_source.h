#pragma once

#include <string>

namespace quillmoor {

class DbConnection;
class Random;
struct FunctionConfig;

// Where a practice function's material comes from when it is not chosen in a
// dialog: generated from the function's file ("从文件生成", the shuffled file
// while shuffle is on, the prefix file before it) or resumed at the learner's
// stored reading position ("从文件生成2"). Files are GBK paths below the
// program folder; a file that cannot be read gives no text. The config and the
// folder belong to the page and outlive the source.
class MaterialSource {
 public:
  MaterialSource(const FunctionConfig& config, const std::string& app_folder)
      : config_(config), app_folder_(app_folder) {}

  std::string Generate(bool shuffled, Random& random) const;
  // The text from the position stored for (login_id, fid); *start_offset
  // receives where in the file it begins.
  std::string Resume(DbConnection& db, const std::string& login_id, int fid, int* start_offset) const;

 private:
  std::string ReadFile(const std::string& path) const;

  const FunctionConfig& config_;
  const std::string& app_folder_;
};

}  // namespace quillmoor
