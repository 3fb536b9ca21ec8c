/*
 * Handles one keystroke in stages: the typed byte is filtered before it is judged, an expected
 * break or space may then be typed automatically, and the next expected cell decides whether the
 * material is finished.
 */
#include "exercise/keystroke_rules.h"

#include <cctype>

namespace quillmoor {

void FilterKeyInput(const KeystrokeRules& rules, InputArea& area, KeyTranslator* ime,
                    unsigned char byte, std::string& buffer) {
  if (rules.wubi && ime != nullptr) buffer = ime->TranslateKey(byte);
  if (rules.case_limit != CaseLimit::kNone) {
    buffer.assign(1, static_cast<char>(byte));
    Cell expected = area.ExpectedCell();
    // A key that already matches is kept: under kUpper a typed 'a' stays 'a' when 'a' is expected,
    // but becomes 'A' when 'A' is.
    if (expected.IsSingleByte() && expected.Second() != byte) {
      for (char& ch : buffer) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x80) {
          ch = static_cast<char>(rules.case_limit == CaseLimit::kUpper ? std::toupper(u)
                                                                      : std::tolower(u));
        }
      }
    }
  }
  if (byte == 8) {
    Cell source = area.LastTypedSource();
    if ((rules.ignore == IgnoreChar::kEnter && source == kLineBreakCell) ||
        (rules.ignore == IgnoreChar::kSpace && source == kSpaceCell)) {
      // Removes the automatic character first; the learner's own backspace then goes on to remove
      // the letter before it.
      area.TypeByte(8);
    }
  }
}

bool TypeIgnoredChar(const KeystrokeRules& rules, InputArea& area) {
  if (area.Replaying()) return false;
  Cell expected = area.ExpectedCell();
  if (rules.ignore == IgnoreChar::kEnter && expected == kLineBreakCell) {
    area.TypeByte(13);
    return true;
  }
  if (rules.ignore == IgnoreChar::kSpace && expected == kSpaceCell) {
    area.TypeByte(32);
    return true;
  }
  return false;
}

bool MaterialFinished(const KeystrokeRules& rules, const InputArea& area) {
  // The expected cell is empty once the typing position has passed the last cell.
  return rules.notify && !rules.repeat && !rules.radicals && area.ExpectedCell().IsEmpty();
}

int ComposedKeyPresses(const std::string& previous, const std::string& preedit, bool committed) {
  return committed || preedit != previous ? 1 : 0;
}

}  // namespace quillmoor
