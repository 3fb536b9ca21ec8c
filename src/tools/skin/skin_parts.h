#pragma once

// The drawing steps of the skin, one per family of pictures. Each writes its
// pictures and tables through the writer; names are relative to the skin folder.

#include <QLineF>
#include <QPainterPath>

#include <string>

#include "tools/skin/skin_art.h"

namespace quillmoor::tool::skin {

// Backgrounds, logo, rule, plates, bar and highlight, report panel, pause
// notice, title bar, row frames, menu and home pictures, input-method strip.
void DrawChrome(const Recipe& r, SkinWriter& out);
// Button pictures in three states and image_info.txt, from buttons.txt.
bool DrawButtons(const Recipe& r, SkinWriter& out, std::string* error);
// Standard, Wubi and numeric keyboards with key pictures and position tables.
void DrawKeyboards(const Recipe& r, SkinWriter& out);
// Two-hand and one-hand finger charts, the finger mark and their tables.
void DrawHands(const Recipe& r, SkinWriter& out);
// Radical pictures of every key, from radicals.txt.
bool DrawRadicals(const Recipe& r, SkinWriter& out, std::string* error);
// Bill forms, arrow, keypad reminder and the three position files.
void DrawBills(const Recipe& r, SkinWriter& out);

// The radicals of each key letter, from radicals.txt ("G 王 丰 ..."), in order.
bool LoadRadicals(const std::filesystem::path& file,
                  std::vector<std::pair<char, std::vector<QString>>>* keys, std::string* error);

// Soft tint of finger 0-9 (left little finger to right little finger), shared
// by the keys of the keyboards and the fingertips of the hand charts.
QColor FingerTint(int finger);

// The quill of the logo and the program's icon, fitted into `box`: a
// leaf-shaped vane and its shaft, turned 35 degrees.
struct QuillShape {
  QPainterPath vane;
  QLineF shaft;
};
QuillShape QuillIn(const QRectF& box);

// The program's icon (the logo's mark: the quill on a rounded accent square),
// `size` pixels square on a transparent ground, and the same as SVG text.
QImage IconImage(const Palette& c, int size);
// The same as a PNG file's bytes.
std::string IconPng(const Palette& c, int size);
std::string IconSvg(const Palette& c);

// Screen size the skin is drawn for.
inline constexpr int kScreenW = 1024;
inline constexpr int kScreenH = 768;

}  // namespace quillmoor::tool::skin
