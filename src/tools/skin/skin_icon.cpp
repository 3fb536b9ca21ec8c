// The quill of the logo and the program's icon drawn from it.
#include <QBuffer>
#include <QPainter>
#include <QTransform>

#include <cstdio>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

// The icon's square on a 48-unit grid, with the margin icon themes expect.
const QRectF kIconBox(2, 2, 44, 44);
// Being a qreal, it makes size / kIconGrid a fractional division: a 16 pixel icon scales by 0.333,
// where integers would give 0. The SVG uses it for width, height and viewBox.
constexpr qreal kIconGrid = 48;
constexpr qreal kIconRadius = 12;

// Both renderers take the quill's room from here, so the bitmap and the SVG agree. The 44 unit
// square at 2,2 shrinks to 36 units at 6,6.
QRectF QuillBox(const QRectF& box) { return box.adjusted(4, 4, -4, -4); }

std::string Number(qreal value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f", value);
  return text;
}

// HexRgb gives "#rrggbb", so a colour's alpha is dropped.
std::string Hex(const QColor& colour) { return colour.name(QColor::HexRgb).toStdString(); }

// Qt stores a cubic curve as one CurveTo element followed by two data elements. The data elements
// fall through to the " " case, so one curve reads "Cx,y x,y x,y". "Z" is added just once, at the
// end, so the path should be a single closed outline like the vane.
std::string PathData(const QPainterPath& path) {
  std::string d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const char* op = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : " ";
    d += op + Number(e.x) + "," + Number(e.y);
  }
  return d + "Z";
}

}  // namespace

// The leaf is built upright around the origin. Since QTransform applies the last added step first,
// it is turned about its own middle and then moved to the box centre; swapping the calls would
// swing it around the corner. For the 36 unit box h is 22.32, and the shaft ends at 0.95h, past
// the leaf's end at 0.55h.
QuillShape QuillIn(const QRectF& box) {
  const qreal h = box.height() * 0.62;
  const qreal w = box.width() * 0.22;
  QPainterPath leaf;
  leaf.moveTo(0, -h);
  leaf.cubicTo(w * 1.4, -h * 0.5, w, h * 0.35, 0, h * 0.55);
  leaf.cubicTo(-w, h * 0.35, -w * 1.4, -h * 0.5, 0, -h);
  QTransform turn;
  turn.translate(box.center().x(), box.center().y());
  turn.rotate(35);
  return {turn.map(leaf), turn.map(QLineF(0, -h * 0.8, 0, h * 0.95))};
}

std::string IconPng(const Palette& c, int size) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  IconImage(c, size).save(&buffer, "PNG");
  // The length is passed explicitly because PNG data contains zero bytes.
  return std::string(data.constData(), static_cast<size_t>(data.size()));
}

QImage IconImage(const Palette& c, int size) {
  QImage image = Canvas(size, size);
  QPainter p(&image);
  Smooth(p);
  p.scale(size / kIconGrid, size / kIconGrid);
  RoundBox(p, kIconBox, kIconRadius, c["accent"]);
  const QuillShape quill = QuillIn(QuillBox(kIconBox));
  p.setPen(Qt::NoPen);
  p.setBrush(c["white"]);
  p.drawPath(quill.vane);
  p.setPen(QPen(c["accent_soft"], 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(quill.shaft);
  p.end();
  return image;
}

std::string IconSvg(const Palette& c) {
  const QuillShape quill = QuillIn(QuillBox(kIconBox));
  const std::string grid = Number(kIconGrid);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + grid + "\" height=\"" + grid +
         "\" viewBox=\"0 0 " + grid + " " + grid + "\">\n"
         "  <rect x=\"" + Number(kIconBox.x()) + "\" y=\"" + Number(kIconBox.y()) + "\" width=\"" +
         Number(kIconBox.width()) + "\" height=\"" + Number(kIconBox.height()) + "\" rx=\"" +
         Number(kIconRadius) + "\" fill=\"" + Hex(c["accent"]) + "\"/>\n"
         "  <path d=\"" + PathData(quill.vane) + "\" fill=\"" + Hex(c["white"]) + "\"/>\n"
         "  <line x1=\"" + Number(quill.shaft.x1()) + "\" y1=\"" + Number(quill.shaft.y1()) + "\" x2=\"" +
         Number(quill.shaft.x2()) + "\" y2=\"" + Number(quill.shaft.y2()) + "\" stroke=\"" +
         Hex(c["accent_soft"]) + "\" stroke-width=\"2\" stroke-linecap=\"round\"/>\n"
         "</svg>\n";
}

}  // namespace quillmoor::tool::skin
