#pragma once

#include <QImage>
#include <QRgb>

#include <string_view>

#include "foundation/geometry.h"

class QPainter;

namespace quillmoor {

// Skin pictures are QImages in the screen's drawing format
// (ARGB32_Premultiplied). The key colour of a picture is turned into full
// transparency once, when it is loaded, so drawing it keyed costs what an
// ordinary copy costs and the picture itself never changes afterwards.
inline constexpr QRgb kKeyColour = qRgb(255, 0, 0);

// Reads a BMP file (small or large header form) named by a program path (GBK,
// case-insensitive) and converts it; pixels of `key` become transparent. A
// null image when the file cannot be read or is no bitmap.
QImage LoadBitmapFile(std::string_view gbk_path, QRgb key = kKeyColour);
// The same from the bytes of a file.
QImage BitmapFromBytes(std::string_view bytes, QRgb key = kKeyColour);

// How DrawBitmap puts a picture on the target.
enum class DrawMode {
  kCopy = 0,         // the (sx, sy, width, height) part replaces the target
  kTransparent = 1,  // key-coloured pixels leave the target unchanged
  kStretch = 2,      // the (sx, sy, sw, sh) part is stretched onto (x, y, width, height)
};

// Draws part of `bitmap` at (x, y, width, height). A source width or height of
// 0 stands for the bitmap's own. In the transparent mode the source part is
// stretched onto the target area when the sizes differ. Copy and stretch
// carry the key (transparency) along, so a keyed strip drawn into a page
// bitmap stays keyed. A null bitmap draws nothing.
void DrawBitmap(QPainter& target, const QImage& bitmap, int x, int y, int width, int height, int sx,
                int sy, int sw, int sh, DrawMode mode);

// Shorthands: the whole bitmap at its own size, transparently; stretched over r.
void DrawTransparent(QPainter& target, const QImage& bitmap, int x, int y);
void DrawStretched(QPainter& target, const QImage& bitmap, const Rect& r);

// Fills r with `pattern` tiled from the target's origin; nothing for a null
// pattern.
void FillPattern(QPainter& target, const Rect& r, const QImage& pattern);

// A page-sized picture to compose chrome in, fully transparent.
QImage NewCanvas(int width, int height);

// A composed picture that no pixel shows through (a page's or an area's
// background) in the form it is kept in: three bytes a pixel, without the
// transparency it does not use. It draws like any other picture.
QImage OpaquePicture(const QImage& composed);

}  // namespace quillmoor
