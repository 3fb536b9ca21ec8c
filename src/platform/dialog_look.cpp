#include "platform/dialog_look.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quillmoor {

QFont DialogFont() {
  QFont font;
  font.setFamilies({QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei")});
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  return font;
}

// The colours of the skin's palette (content/skin/palette.txt).
void ApplyDialogLook(QWidget* dialog) {
  const QColor page(0xee, 0xf2, 0xf5), white(0xff, 0xff, 0xff), ink(0x2b, 0x3a, 0x42),
      ink_soft(0x5f, 0x70, 0x7a), accent(0x2e, 0x7d, 0x7a), accent_soft(0xd3, 0xeb, 0xe8),
      material(0xf2, 0xf4, 0xf6), line(0xc9, 0xd2, 0xd9);
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, page);
  palette.setColor(QPalette::WindowText, ink);
  palette.setColor(QPalette::Base, white);
  palette.setColor(QPalette::AlternateBase, material);
  palette.setColor(QPalette::Text, ink);
  palette.setColor(QPalette::PlaceholderText, ink_soft);
  palette.setColor(QPalette::Button, accent_soft);
  palette.setColor(QPalette::ButtonText, ink);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, white);
  palette.setColor(QPalette::Mid, line);
  palette.setColor(QPalette::Disabled, QPalette::Text, ink_soft);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, ink_soft);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, ink_soft);
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
  dialog->setFont(DialogFont());
}

}  // namespace quillmoor
