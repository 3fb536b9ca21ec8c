/*
 * Registers substitutes for the Chinese family names and builds fonts sized in pixels; the 宋体 that
 * TypingFont asks for is found through those substitutes where it is not installed.
 */
#include "platform/fonts.h"

#include <QPaintDevice>
#include <QStringList>

namespace quillmoor {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")});
  QFont::insertSubstitutions(QStringLiteral("幼圆"), {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
  QFont::insertSubstitutions(QStringLiteral("黑体"), {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")});
}

QFont TypingFont(int px) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("宋体")});
  // Qt takes only pixel sizes above zero, so others become 12.
  font.setPixelSize(px > 0 ? px : 12);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

QFont PointFont(const char* family, int points, const QPaintDevice& device, bool underline) {
  QFont font(QString::fromUtf8(family));
  // Whole-number division rounds down: 10 points at 96 dots per inch are 960 / 72 = 13 pixels.
  font.setPixelSize(points * device.logicalDpiY() / 72);
  font.setWeight(QFont::Normal);
  font.setUnderline(underline);
  return font;
}

}  // namespace quillmoor
