/*
 * Collects the .bmp files of a skin folder, loads them and paints them as labelled cells on one
 * PNG. Three passes share the same order: the sorted files become cells with a display size, the
 * cells get places, and the places are painted, so index i means the same picture in cells and
 * places. The sheet's height is known only after the placing, which is why nothing is painted
 * earlier. A picture that fails to load ends the run before the PNG is written.
 */
#include "tools/skin/skin_sheet.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "tools/skin/skin_art.h"

namespace quillmoor::tool {
namespace fs = std::filesystem;

namespace {

// The picture with key-coloured pixels replaced by a checkerboard.
QImage ShowKey(const QImage& picture) {
  // The 32-bit format makes the cast to QRgb below valid whatever depth the file had.
  QImage img = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // The mask drops the unused top byte, so pure red matches whatever that byte holds.
      if ((line[x] & 0xffffff) == 0xff0000) {
        // Squares of 6 source pixels: at (7, 0) the sum 7/6 + 0/6 is 1, odd, so the darker grey.
        // In a picture shown doubled they measure 12.
        line[x] = ((x / 6 + y / 6) % 2) ? 0xffb8b8b8u : 0xffe0e0e0u;
      }
    }
  }
  return img;
}

}  // namespace

bool BuildContactSheet(const fs::path& skin_folder, const fs::path& out_png, std::string* error) {
  // Qt needs an application object before fonts and text can be used.
  if (!skin::EnsureGuiApplication()) {
    *error = "the contact sheet needs a GUI application object to draw with";
    return false;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(skin_folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".bmp") files.push_back(it->path());
  }
  // A failed walk ends the loop with ec set, so an unreadable folder and one without pictures give
  // the same message.
  if (ec || files.empty()) {
    *error = "no pictures under " + skin_folder.string();
    return false;
  }
  // Directory order is unspecified; sorting keeps the sheet the same from run to run.
  std::sort(files.begin(), files.end());

  struct Cell {
    std::string name;
    QImage image;
    QSize shown;
  };
  std::vector<Cell> cells;
  for (const fs::path& f : files) {
    QImage img(QString::fromStdString(f.string()));
    if (img.isNull()) {
      *error = "cannot load " + f.string();
      return false;
    }
    QSize shown = img.size();
    // Small pictures are enlarged so that they can be judged; large ones shrink.
    if (shown.width() <= 40 && shown.height() <= 40) shown *= 2;
    shown = shown.boundedTo(QSize(520, 360)).expandedTo(QSize(1, 1));
    // A size the bounds changed has lost its proportions, so it is computed anew: 1024x768 is
    // first cut to 520x360, then becomes 480x360.
    if (shown != img.size() * 2 && shown != img.size()) {
      shown = img.size().scaled(QSize(520, 360), Qt::KeepAspectRatio);
    }
    cells.push_back({fs::relative(f, skin_folder).string(), ShowKey(img), shown});
  }

  // Row-by-row packing into a fixed sheet width.
  const int sheet_w = 1800, pad = 10, label_h = 18;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = pad, y = pad, row_h = 0;
  for (const Cell& c : cells) {
    // At least 150 px, to leave room for the label. A 24x24 picture is shown 48 wide but advances
    // x by 160, which puts 11 such cells in a row.
    const int w = std::max(c.shown.width(), 150);
    if (x + w + pad > sheet_w) {
      x = pad;
      y += row_h + pad;
      row_h = 0;
    }
    places.push_back({x, y});
    x += w + pad;
    row_h = std::max(row_h, c.shown.height() + label_h);
  }
  QImage sheet(sheet_w, y + row_h + pad, QImage::Format_RGB32);
  sheet.fill(QColor(0x3a, 0x40, 0x46));
  QPainter p(&sheet);
  // Without smoothing, doubled pixels stay sharp squares.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.setFont(skin::SansFont(11));
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const QRect target(places[i].x, places[i].y + label_h, c.shown.width(), c.shown.height());
    p.drawImage(target, c.image);
    p.setPen(QColor(0xee, 0xee, 0xee));
    p.drawText(QRect(places[i].x, places[i].y, std::max(c.shown.width(), 150), label_h),
               Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(c.name) +
                   QString("  %1×%2").arg(c.image.width()).arg(c.image.height()));
  }
  p.end();
  if (!sheet.save(QString::fromStdString(out_png.string()), "PNG")) {
    *error = "cannot write " + out_png.string();
    return false;
  }
  return true;
}

}  // namespace quillmoor::tool
