// main() of every ui test program: the widgets need a QApplication, which must
// exist before any test builds a window. Unless the caller chose a platform, the
// tests run on the offscreen platform with the build's 1024x768 screen; this also
// holds when CTest lists the tests, which it does without the tests' environment.
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUILLMOOR_TEST_SCREEN_FILE, 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
