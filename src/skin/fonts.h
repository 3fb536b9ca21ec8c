#pragma once

#include <QFont>

class QPaintDevice;

namespace quillmoor {

// Maps the family names the program asks for ("宋体", "幼圆", "黑体") to the
// installed Chinese fonts. Called once at start-up, before any window paints.
void InstallFontSubstitutes();

// A font of `family` (UTF-8) `points` high on `device` (character height
// points x vertical dots per inch / 72 pixels), normal weight.
QFont PointFont(const char* family, int points, const QPaintDevice& device, bool underline = false);

}  // namespace quillmoor
