#pragma once

#include <string>

namespace quillmoor {

// The number fields of the settings dialogs: what they accept and the two
// standard messages they refuse with.

// A whole number as a field takes it: blanks around it and a sign are
// allowed, anything else is not. True with *value set when `text` is one.
bool ParseWholeNumber(const std::string& text, long* value);

// Empty when `text` is a whole number from `low` to `high` (*value then holds
// it); otherwise the message (GBK) the dialog shows while it stays open:
// "请键入一个整数。" for no whole number, "“请填入一个在low和high之间的整数。”"
// for one out of range.
std::string NumberFieldMessage(const std::string& text, int low, int high, long* value);

}  // namespace quillmoor
