#pragma once

#include <string>

namespace quillmoor {

// The input method's key translation ("五笔"): the text a typed byte yields,
// empty while a code is being composed.
class KeyTranslator {
 public:
  virtual ~KeyTranslator() = default;
  virtual std::string TranslateKey(unsigned char byte) = 0;
};

}  // namespace quillmoor
