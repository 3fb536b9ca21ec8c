// main() of every ui test program: the widgets need a QApplication, which must
// exist before any test builds a window. The platform (offscreen, 1024x768) comes
// from QT_QPA_PLATFORM, set by the test registration.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
