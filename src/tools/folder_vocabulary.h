#pragma once

#include <string>
#include <vector>

namespace quillmoor::tool {

// The parameter names an exercise understands and the values each accepts
// (UTF-8). A catalogue that uses any other name or value is refused, because
// the exercise would silently treat it as empty.
enum class ParamKind {
  kChoice,   // one of `values`
  kInteger,  // a decimal number from `min` to `max`
  kPath,     // a path below the program folder (checked once the folder exists)
};

struct ParamRule {
  std::string name;
  ParamKind kind = ParamKind::kChoice;
  std::vector<std::string> values;
  int min = 0;
  int max = 0;
};

const std::vector<ParamRule>& ParameterVocabulary();

// The rule for `name`, or null when the name is not part of the vocabulary.
const ParamRule* FindParamRule(const std::string& name);

}  // namespace quillmoor::tool
