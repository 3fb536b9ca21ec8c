#pragma once

#include <QFont>

class QDialog;
class QWidget;

namespace quillmoor {

// The font of every dialog and message box: the sans face (黑体, WenQuanYi
// Zen Hei here) at 14 pixels, readable next to the skinned screens.
QFont DialogFont();

// Gives a dialog or message box the program's look: DialogFont and the skin's
// palette (cool grey page, white fields, teal buttons and selection, dark
// ink). Its children inherit both. A dialog also keeps to its owner
// (KeepOnOwner).
void ApplyDialogLook(QWidget* dialog);

// Whether dialogs are drawn inside their owner's window: under Wayland, where
// the program cannot place a window of its own and a compositor may put a
// dialog anywhere on the screen (weston's desktop shell does).
bool DialogsInsideOwner();

// Where DialogsInsideOwner holds, turns a dialog with an owner into a part of
// the owner's window: centred on the owner whenever it shows or changes size,
// its title on a strip across its top, the keyboard inside it while it shows,
// and, while it runs modal, the rest of the window kept from the mouse and Tab.
// It goes when its owner goes, as a window it owned would. Elsewhere (X11,
// offscreen) nothing changes: the window manager places the dialog.
void KeepOnOwner(QDialog* dialog);

}  // namespace quillmoor
