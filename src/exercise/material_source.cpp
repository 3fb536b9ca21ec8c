/*
 * Reads a function's configured files and hands their text to the material functions, which draw
 * random lines or read on from a stored position.
 */
#include "exercise/material_source.h"

#include "exercise/function_config.h"
#include "exercise/material.h"
#include "platform/files.h"
#include "store/user_store.h"

namespace quillmoor {

std::string MaterialSource::ReadFile(const std::string& path) const {
  std::string bytes;
  if (!ReadWholeFile(app_folder_ + path, &bytes)) return std::string();
  std::string text;
  // On failure text still receives the unconverted bytes, so the return value is not needed here.
  MaterialFileText(bytes, &text);
  return text;
}

std::string MaterialSource::Generate(bool shuffled, Random& random) const {
  const std::string& path = shuffled ? config_.shuffled_path : config_.material_path;
  std::string text = GenerateFromLines(ReadFile(path), config_.separator, config_.interval, random);
  // Added after generation, so the prefix appears once and does not count towards the generated
  // length.
  if (!config_.prefix_path.empty()) text = ReadFile(config_.prefix_path) + text;
  return text;
}

std::string MaterialSource::Resume(DbConnection& db, const std::string& login_id, int fid,
                                   int* start_offset) const {
  const int stored = ReadPosition(db, login_id, fid);
  return ResumeFromPosition(ReadFile(config_.material_path), stored < 0 ? 0 : stored, start_offset);
}

}  // namespace quillmoor
