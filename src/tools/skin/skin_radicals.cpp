// Radical pictures of the Wubi key layout.
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/gbk.h"
#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {

bool LoadRadicals(const std::filesystem::path& file,
                  std::vector<std::pair<char, std::vector<QString>>>* keys, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string letter, radical;
    words >> letter;
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Y') {
      *error = file.string() + ": bad key letter '" + letter + "'";
      return false;
    }
    std::vector<QString> list;
    while (words >> radical) list.push_back(QString::fromStdString(radical));
    keys->emplace_back(letter[0], std::move(list));
  }
  return true;
}

namespace {

// The outline with every point on a 1/16 pixel grid. The outlines the font
// engine hands out first and later (from its cache) can differ in the last
// bits, which would flip a pixel here and there between runs.
QPainterPath Snapped(const QPainterPath& in) {
  auto snap = [](qreal v) { return std::round(v * 16) / 16; };
  QPainterPath out;
  for (int i = 0; i < in.elementCount(); ++i) {
    const QPainterPath::Element e = in.elementAt(i);
    const QPointF p(snap(e.x), snap(e.y));
    if (e.isMoveTo()) {
      out.moveTo(p);
    } else if (e.isLineTo()) {
      out.lineTo(p);
    } else if (e.isCurveTo() && i + 2 < in.elementCount()) {
      const QPainterPath::Element c2 = in.elementAt(i + 1), end = in.elementAt(i + 2);
      out.cubicTo(p, QPointF(snap(c2.x), snap(c2.y)), QPointF(snap(end.x), snap(end.y)));
      i += 2;
    }
  }
  out.setFillRule(in.fillRule());
  return out;
}

// Fonts read straight from their files, private to the radicals: a font that
// is shared with other drawing hands out outlines at whatever size its face was
// last set to, which made the pictures differ from run to run.
struct RadicalFonts {
  std::vector<QRawFont> fonts;
  RadicalFonts() {
    for (const char* file : {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/truetype/arphic/uming.ttc"}) {
      QRawFont raw(QString::fromUtf8(file), 64, QFont::PreferNoHinting);
      if (raw.isValid()) fonts.push_back(raw);
    }
  }
};

// The glyph outline of a radical from the first font that has it.
bool RadicalPath(const RadicalFonts& f, const QString& radical, QPainterPath* path) {
  const uint code = radical.toUcs4().value(0);
  for (const QRawFont& raw : f.fonts) {
    if (!raw.supportsCharacter(code)) continue;
    const QList<quint32> glyphs = raw.glyphIndexesForString(radical);
    if (glyphs.size() != 1 || glyphs[0] == 0) continue;
    *path = Snapped(raw.pathForGlyph(glyphs[0]));
    return !path->isEmpty();
  }
  return false;
}

// 24 x 24, black on white. The drill recolours the picture bit by bit (finished
// and error colours), so every pixel is either black or white.
QImage RadicalPicture(const QPainterPath& glyph) {
  const QRectF b = glyph.boundingRect();
  // Fit into 20 x 20, but do not blow small strokes (a dot, a hook) up beyond
  // the size they have within a full character.
  const qreal fit = std::min(20.0 / b.width(), 20.0 / b.height());
  const qreal scale = std::min(fit, 22.0 / 64.0 * 1.25);
  QImage img(24, 24, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(12, 12);
  p.scale(scale, scale);
  p.translate(-b.center());
  p.setPen(QPen(Qt::black, 0.9 / scale));
  p.setBrush(Qt::black);
  p.drawPath(glyph);
  p.end();
  for (int y = 0; y < 24; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < 24; ++x) line[x] = qGray(line[x]) < 150 ? 0xff000000u : 0xffffffffu;
  }
  return img;
}

}  // namespace

bool DrawRadicals(const Recipe& r, SkinWriter& out, std::string* error) {
  std::vector<std::pair<char, std::vector<QString>>> keys;
  if (!LoadRadicals(r.content / "radicals.txt", &keys, error)) return false;
  const RadicalFonts fonts;
  if (fonts.fonts.empty()) {
    *error = "the fonts for the radicals are missing (fonts-wqy-zenhei, fonts-arphic-uming)";
    return false;
  }
  for (const auto& [letter, list] : keys) {
    for (size_t i = 0; i < list.size(); ++i) {
      QPainterPath glyph;
      if (!RadicalPath(fonts, list[i], &glyph)) {
        *error = "no font has the radical " + list[i].toStdString();
        return false;
      }
      char number[24];
      std::snprintf(number, sizeof number, "%02zu", i + 1);
      // The key is the first three bytes: the letter and two digits. The radical
      // itself is added to the name when the program's code page can hold it.
      std::string name = std::string(1, letter) + number;
      const std::string utf8 = list[i].toStdString();
      if (GbkToUtf8(Utf8ToGbk(utf8)) == utf8) name += "-" + utf8;
      out.Bmp("字根图/" + name + ".bmp", RadicalPicture(glyph));
    }
  }
  return true;
}

}  // namespace quillmoor::tool::skin
