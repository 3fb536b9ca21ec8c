#include "keyboard/key_tables.h"

#include <cstring>

namespace quillmoor {
namespace {

// The shifted characters of the digit keys, in the order of their digits 0-9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The punctuation keys from 41 on: each string holds the key's two characters.
constexpr const char* kPunctuationKeys[] = {"`~", "-_", "=+", "[{", "]}", "\\|",
                                            ";:", "'\"", ",<", ".>", "/?"};

// The fingers of the two-hand chart for every printable character that has one;
// space is handled apart because it takes both thumbs.
constexpr const char* kTwoHandFingers[kFingerCount] = {
    "!1AQZaqz`~",
    "2SWXswx@",
    "#3CDEcde",
    "$%45BFGRTVbfgrtv",
    "",
    "",
    "&67HJMNUY^hjmnuy",
    "*,8<IKik",
    "(.9>LOlo",
    ")+-/0:;=?P[]_p{}'\"\\|",
};

}  // namespace

int KeyIndexOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return kKeyLetterA + (c - 'A');
  if (c >= 'a' && c <= 'z') return kKeyLetterA + (c - 'a');
  if (c >= '0' && c <= '9') return kKeyDigit0 + (c - '0');
  if (c == ' ') return kKeySpace;
  if (c == 0 || c >= 0x80) return -1;
  if (const char* p = std::strchr(kShiftedDigits, c)) {
    return kKeyDigit0 + static_cast<int>(p - kShiftedDigits);
  }
  for (int k = 0; k < static_cast<int>(std::size(kPunctuationKeys)); ++k) {
    if (std::strchr(kPunctuationKeys[k], c) != nullptr) return kKeyGrave + k;
  }
  return -1;
}

int DigitIndexOf(unsigned char c) { return static_cast<int>(c) - '0'; }

std::vector<int> FingersOf(HandMode mode, unsigned char c) {
  // A space takes fingers 4 and 5 with either chart: whichever of them the
  // hand file names is marked.
  if (c == ' ') return {4, 5};
  if (mode == HandMode::kSingleHand) {
    if (c < '1' || c > '9') return {};
    return {(c - '1') % 3 + 1};
  }
  if (c <= ' ' || c >= 0x7F) return {};
  for (int f = 0; f < kFingerCount; ++f) {
    if (std::strchr(kTwoHandFingers[f], c) != nullptr) return {f};
  }
  return {};
}

}  // namespace quillmoor
