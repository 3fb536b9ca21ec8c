#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "platform/gbk.h"

namespace quillmoor {

// The program's GBK text as Qt draws it, and Qt's text (key and input-method
// events, edits) as the program's GBK; the two edges of the window layer.
inline QString FromGbk(std::string_view gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }
inline std::string ToGbk(const QString& text) { return Utf8ToGbk(text.toStdString()); }

}  // namespace quillmoor
