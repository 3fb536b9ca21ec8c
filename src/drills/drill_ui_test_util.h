#pragma once

// The program folder's skin and files for the drill windows and dialogs in ui
// tests, with the recording page of the core tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <string>

#include "drills/drill_test_util.h"
#include "platform/gbk.h"
#include "skin/skin_catalogue.h"

namespace quillmoor::testing {

struct DrillUiTest : ::testing::Test, DrillFixture {
  void SetUp() override {
    const char* folder = std::getenv("QUILLMOOR_FOLDER");
    app_folder = Utf8ToGbk(folder != nullptr ? folder : "") + "/";
    skin.SetFolder(app_folder, 2);
    skin.LoadButtonImageTable();
    if (skin.LoadPositionTable() == 0) GTEST_SKIP() << "no program folder";
  }

  // The painted colour at (x, y).
  static QRgb At(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }

  // Whether anything but `fill` is painted inside `r` (one pixel in).
  static bool Painted(QWidget& w, const Rect& r, QRgb fill) {
    const QImage image = w.grab().toImage();
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      for (int x = r.left + 1; x < r.right - 1; ++x) {
        if ((image.pixel(x, y) & 0xFFFFFF) != fill) return true;
      }
    }
    return false;
  }

  static void Keys(QWidget* w, const char* keys) { QTest::keyClicks(w, QString::fromLatin1(keys)); }

  std::string app_folder;  // GBK, trailing separator
  SkinCatalogue skin;
};

}  // namespace quillmoor::testing
