#pragma once

#include <QFont>

class QPaintDevice;

namespace quillmoor {

// Maps the family names the program asks for ("宋体", "幼圆", "黑体") to the
// installed Chinese fonts. Called once at start-up, before any window paints.
void InstallFontSubstitutes();

// The face of the material and typed rows, `px` pixels high: Latin letters,
// digits and signs come from a face that tells l, 1 and I and O and 0 apart
// (DejaVu Sans Mono), Chinese characters from 宋体. Rows draw and the layout
// measures with this one font, so widths and drawing agree.
QFont TypingFont(int px);

// A font of `family` (UTF-8) `points` high on `device` (character height
// points x vertical dots per inch / 72 pixels), normal weight.
QFont PointFont(const char* family, int points, const QPaintDevice& device, bool underline = false);

}  // namespace quillmoor
