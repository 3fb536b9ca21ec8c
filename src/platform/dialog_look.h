#pragma once

#include <QFont>

class QWidget;

namespace quillmoor {

// The font of every dialog and message box: the sans face (黑体, WenQuanYi
// Zen Hei here) at 14 pixels, readable next to the skinned screens.
QFont DialogFont();

// Gives a dialog or message box the program's look: DialogFont and the skin's
// palette (cool grey page, white fields, teal buttons and selection, dark
// ink). Its children inherit both.
void ApplyDialogLook(QWidget* dialog);

}  // namespace quillmoor
