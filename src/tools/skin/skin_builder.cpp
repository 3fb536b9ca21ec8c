#include "tools/skin/skin_builder.h"

namespace quillmoor::tool {

bool BuildSkin(const std::filesystem::path&, const std::filesystem::path&, std::string*) {
  return true;
}

}  // namespace quillmoor::tool
