/*
 * Turns recipe text into named colours and positions, offers helpers to draw with them, and writes
 * pictures and tables to disk. A drawing can start on a transparent canvas, loses its alpha in
 * Flatten and goes through Bmp to Bytes, which also writes the tables. Unknown names do not stop a
 * lookup; they are noted for the caller to check after drawing. The writer keeps its first error
 * and skips later writes, and its list of names drives Prune, which must therefore follow the last
 * write to that folder. The GUI application has to exist before fonts are used.
 */
#include "tools/skin/skin_art.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/app_folder.h"
#include "platform/gbk.h"

namespace quillmoor::tool::skin {
namespace fs = std::filesystem;

bool EnsureGuiApplication() {
  // Qt allows one application object per process, so an existing one is just checked for its type.
  // Later calls end here too, finding the object made below.
  if (QCoreApplication::instance() != nullptr) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  }
  // Qt reads this variable while the application object is constructed, so it has to be set before
  // that.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // So that the tool's stderr carries only its own messages.
  EnsureRuntimeFolder();
  // The application object must outlive every painter; it lives until exit.
  static int argc = 1;
  // QGuiApplication goes on using argc and argv after its constructor returns, hence static
  // storage instead of locals.
  static char name[] = "quillmoor-data";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

namespace {

// Lines of a recipe file without comments and blank lines, split at white space.
bool ReadRecipeLines(const fs::path& file, std::vector<std::vector<std::string>>* lines,
                     std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a '#' that is the first character after leading spaces starts a comment, so the whole
    // line goes. In "ink #203040 # note" nothing is cut: it yields four words, and Palette::Load
    // refuses it.
    const auto hash = line.find('#');
    // A '#' starts a comment only at the line start or after a blank (colours use it).
    if (hash == 0 || (hash != std::string::npos && line[hash - 1] == ' ' &&
                      line.find_first_not_of(' ') == hash)) {
      line.erase(hash);
    }
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string w;
    while (words >> w) fields.push_back(w);
    // Lines without words are dropped here, which is why the loaders can use f[0] without a check.
    if (!fields.empty()) lines->push_back(std::move(fields));
  }
  return true;
}

}  // namespace

bool Palette::Load(const fs::path& file, std::string* error) {
  std::vector<std::vector<std::string>> lines;
  if (!ReadRecipeLines(file, &lines, error)) return false;
  for (const auto& f : lines) {
    QColor c(QString::fromStdString(f.size() > 1 ? f[1] : std::string()));
    // A missing second word became an empty string above, which gives an invalid colour. Pure red
    // is refused because it would read as transparent in a picture; #fe0000 passes.
    if (f.size() != 2 || !c.isValid() || c.rgb() == kKey) {
      *error = file.string() + ": bad colour line for '" + f[0] + "'";
      return false;
    }
    // A name given twice keeps its last colour.
    colours_[f[0]] = c;
  }
  return true;
}

QColor Palette::operator[](const char* name) const {
  const auto it = colours_.find(name);
  if (it != colours_.end()) return it->second;
  // Noted once per lookup, so a name can appear repeatedly; BuildSkin reports the first and fails.
  const_cast<Palette*>(this)->missing.push_back(name);
  return QColor(0, 0, 0);
}

bool Positions::Load(const fs::path& file, std::string* error) {
  std::vector<std::vector<std::string>> lines;
  if (!ReadRecipeLines(file, &lines, error)) return false;
  for (const auto& f : lines) {
    char* end1 = nullptr;
    char* end2 = nullptr;
    const long x = f.size() == 3 ? std::strtol(f[1].c_str(), &end1, 10) : 0;
    const long y = f.size() == 3 ? std::strtol(f[2].c_str(), &end2, 10) : 0;
    // The size test must come first: with a wrong word count both end pointers are still null. A
    // value such as "12x" stops the parse at 'x' and is refused.
    if (f.size() != 3 || *end1 != '\0' || *end2 != '\0') {
      *error = file.string() + ": bad position line for '" + f[0] + "'";
      return false;
    }
    // Duplicates are kept, and operator[] returns the first of them, unlike the palette, where the
    // last one wins.
    rows_.emplace_back(f[0], QPoint(int(x), int(y)));
  }
  return true;
}

QPoint Positions::operator[](const char* name) const {
  for (const auto& [n, p] : rows_) {
    if (n == name) return p;
  }
  missing.push_back(name);
  return QPoint(0, 0);
}

std::string Positions::TableText() const {
  // Sorts a copy, so Rows() stays in file order.
  auto sorted = rows_;
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [n, p] : sorted) {
    out += n + "," + std::to_string(p.x()) + "," + std::to_string(p.y()) + ",\n";
  }
  return out;
}

void SkinWriter::Bytes(const std::string& name, const std::string& bytes) {
  if (!error_.empty()) return;
  // Recorded before the comparison below, so that an unchanged file also counts as belonging to
  // this run and survives Prune.
  names_.push_back(name);
  const fs::path path = root_ / fs::u8path(name);
  std::error_code ec;
  // The error code is not looked at here; a folder that could not be made shows up when the file
  // in it cannot be opened.
  fs::create_directories(path.parent_path(), ec);
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Equal bytes leave the file untouched, including its modification time.
      if (old == bytes) {
        ++unchanged_;
        return;
      }
    }
  }
  // Write beside and rename, so a failed run never leaves half a picture.
  const fs::path tmp = path.string() + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
      error_ = "cannot write " + path.string();
      return;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    error_ = "cannot write " + path.string() + ": " + ec.message();
    return;
  }
  ++written_;
}

void SkinWriter::Prune(const std::string& name) {
  // After an error names_ may be incomplete, and good files would look stale, so nothing is
  // removed.
  if (!error_.empty()) return;
  const fs::path dir = root_ / fs::u8path(name);
  std::error_code ec;
  // Collected first and removed after the loop, because deleting entries while a directory
  // iterator runs leaves it unspecified what the iterator still reports.
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // Must have the same spelling as the name passed to Bytes, folder and '/' included, or a file
    // just written would be deleted.
    const std::string rel = name + "/" + it->path().filename().string();
    if (std::find(names_.begin(), names_.end(), rel) == names_.end()) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
}

void SkinWriter::Bmp(const std::string& name, const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
    if (error_.empty()) error_ = "cannot encode picture " + name;
    return;
  }
  Bytes(name, std::string(data.constData(), size_t(data.size())));
}

void SkinWriter::Table(const std::string& name, const std::string& utf8_text) {
  std::string crlf;
  for (char c : utf8_text) {
    // Expects bare LF: a CR LF in the input would come out as CR CR LF.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Bytes(name, Utf8ToGbk(crlf));
}

QFont SansFont(int pixels, bool bold) {
  QFont f(QStringLiteral("WenQuanYi Zen Hei"));
  // Pixels instead of points keep the size independent of the screen resolution. Qt substitutes
  // another family if this one is not installed, which changes the pictures.
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QFont SerifFont(int pixels, bool bold) {
  QFont f(QStringLiteral("AR PL UMing CN"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QImage Canvas(int width, int height) {
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so the fill is needed before painting.
  img.fill(Qt::transparent);
  return img;
}

QImage Filled(int width, int height, const QColor& colour) {
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  img.fill(colour);
  return img;
}

QImage Flatten(const QImage& art, const std::function<QColor(int, int)>& under) {
  // Canvas images are premultiplied. The blend below multiplies by alpha itself, so it needs plain
  // colour values, or edges would come out too dark.
  const QImage src = art.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      const int a = qAlpha(in[x]);
      if (a < 24) {
        o[x] = kKey;
        continue;
      }
      const QColor u = under(x, y);
      // Weighted mean of drawing and background, with 127 added for rounding: c = 200, b = 100, a
      // = 128 gives 38427 / 255 = 150.
      auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
      int r = mix(qRed(in[x]), u.red());
      int g = mix(qGreen(in[x]), u.green());
      int b = mix(qBlue(in[x]), u.blue());
      if (r == 255 && g == 0 && b == 0) r = 254;
      o[x] = qRgb(r, g, b);
    }
  }
  return out;
}

QImage Flatten(const QImage& art, const QColor& under) {
  return Flatten(art, [&under](int, int) { return under; });
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void RoundBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
              const QColor& outline) {
  p.save();
  if (outline.isValid()) {
    p.setPen(QPen(outline, 1.0));
  } else {
    p.setPen(Qt::NoPen);
  }
  p.setBrush(fill);
  // The half-pixel inset centres the 1-px outline on whole pixels and keeps it inside r: a left
  // edge at 1 is stroked at 1.5 and covers 1 to 2.
  const QRectF box = outline.isValid() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r;
  // A radius beyond half the side would make Qt flatten the ends.
  const qreal rad = std::min({radius, box.height() / 2, box.width() / 2});
  p.drawRoundedRect(box, rad, rad);
  p.restore();
}

void SoftShadow(QPainter& p, const QRectF& r, qreal radius, int depth) {
  p.save();
  p.setPen(Qt::NoPen);
  // Rings are drawn from the widest inwards and add up: six layers of alpha 7 reach about 15 % in
  // the middle. The outermost at depth 6 extends 2.4 px up but 7 px down, so the shadow falls
  // downwards.
  for (int i = depth; i >= 1; --i) {
    p.setBrush(QColor(20, 40, 50, 7));
    const QRectF s = r.adjusted(-i * 0.7, -i * 0.4, i * 0.7, i * 1.0 + 1);
    p.drawRoundedRect(s, radius + i, radius + i);
  }
  p.restore();
}

void CentreText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                const QColor& colour) {
  p.save();
  p.setFont(font);
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, text);
  p.restore();
}

}  // namespace quillmoor::tool::skin
