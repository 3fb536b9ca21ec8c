#pragma once

// Shared pieces of the skin drawing: the palette and the named positions read
// from content/skin/, the writer that puts pictures and tables into the skin
// folder, and small drawing helpers. Everything here is deterministic: the
// same recipes give the same bytes on every run.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QPainter;

namespace quillmoor::tool::skin {

// Pure red: the transparent key colour of every skin picture.
inline constexpr QRgb kKey = 0xffff0000u;

// Makes sure a QGuiApplication exists (offscreen platform unless the caller
// chose one) so that fonts and painting work in a headless tool. False when the
// process already runs a non-GUI application object, under which nothing can
// be drawn.
bool EnsureGuiApplication();

// Colours by name, from content/skin/palette.txt ("name #rrggbb").
class Palette {
 public:
  bool Load(const std::filesystem::path& file, std::string* error);
  QColor operator[](const char* name) const;  // black when unknown (and noted)
  std::vector<std::string> missing;           // names asked for but not defined
 private:
  std::map<std::string, QColor> colours_;
};

// Named positions, from content/skin/positions.txt ("NAME x y"), in file order.
class Positions {
 public:
  bool Load(const std::filesystem::path& file, std::string* error);
  QPoint operator[](const char* name) const;  // (0, 0) when unknown (and noted)
  // image_pos.txt text (UTF-8, LF; the writer converts): "NAME,x,y," per line.
  std::string TableText() const;
  const std::vector<std::pair<std::string, QPoint>>& Rows() const { return rows_; }
  mutable std::vector<std::string> missing;
 private:
  std::vector<std::pair<std::string, QPoint>> rows_;
};

// Writes files below the skin folder. Relative names use '/' and are UTF-8.
// A file is rewritten only when its bytes differ; the first failure is kept.
class SkinWriter {
 public:
  explicit SkinWriter(std::filesystem::path root) : root_(std::move(root)) {}
  // 24-bit BMP of the picture (alpha is dropped).
  void Bmp(const std::string& name, const QImage& image);
  // A table file: UTF-8 text with LF turned into GBK with CR LF.
  void Table(const std::string& name, const std::string& utf8_text);
  void Bytes(const std::string& name, const std::string& bytes);
  // Removes the files of the folder `name` (wholly made by this writer) that
  // this run did not write, so that a radical or button dropped from the
  // recipes does not linger in an existing program folder.
  void Prune(const std::string& name);
  bool ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Written() const { return written_; }
  int Unchanged() const { return unchanged_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::filesystem::path root_;
  std::string error_;
  int written_ = 0;
  int unchanged_ = 0;
  std::vector<std::string> names_;
};

// Everything a drawing step needs.
struct Recipe {
  Palette palette;
  Positions pos;
  std::filesystem::path content;  // content/skin/
};

// Fonts by family name, pixel size and weight.
QFont SansFont(int pixels, bool bold = false);   // WenQuanYi Zen Hei
QFont SerifFont(int pixels, bool bold = false);  // AR PL UMing CN

// A transparent ARGB canvas of the given size.
QImage Canvas(int width, int height);
// A canvas filled with one colour.
QImage Filled(int width, int height, const QColor& colour);

// Turns an antialiased ARGB drawing into a skin picture: pixels that are
// (almost) fully transparent become the key colour, all others are blended
// over the colour the picture will sit on (`under` at each pixel), so no edge
// carries a red fringe. A result that would be pure red is nudged off it.
QImage Flatten(const QImage& art, const std::function<QColor(int x, int y)>& under);
QImage Flatten(const QImage& art, const QColor& under);

// A painter with antialiasing and smooth text.
void Smooth(QPainter& p);
// Rounded rectangle with fill and optional 1-px outline.
void RoundBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
              const QColor& outline = QColor());
// A soft drop shadow under a rounded rectangle (a few widening translucent rings).
void SoftShadow(QPainter& p, const QRectF& r, qreal radius, int depth = 6);
// Text centred in a rectangle.
void CentreText(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                const QColor& colour);

}  // namespace quillmoor::tool::skin
