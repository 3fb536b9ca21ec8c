/*
 * Checks how a keyboard choice turns into child windows of a host widget, using a real skin folder
 * named by an environment variable. Each choice builds a fresh set in one shared host, and the
 * test inspects which pointers are null, the models behind the others, their place and their
 * visibility.
 */
#include "keyboard/keyboard_windows.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <string>

#include "skin/skin_catalogue.h"

namespace quillmoor {
namespace {

TEST(KeyboardWindowsTest, ChoicesMakeHiddenChildrenWhereTheSkinPlacesThem) {
  const char* folder = std::getenv("QUILLMOOR_FOLDER");
  // getenv gives null for an unset variable, and a std::string must not be built from null, hence
  // the substitute.
  SkinCatalogue skin(std::string(folder != nullptr ? folder : "") + "/", 2);
  if (skin.LoadPositionTable() == 0) GTEST_SKIP() << "no program folder";
  QWidget host;
  host.resize(1024, 768);
  const Rect practice{150, 80, 950, 700};
  // A child of a hidden widget never reports itself visible, so the host must be shown before the
  // visibility checks.
  host.show();

  const KeyboardWindows one = CreateKeyboardWindows(&host, KeyboardChoiceOf("1"), practice, skin);
  ASSERT_NE(one.keyboard, nullptr);
  ASSERT_NE(one.hand, nullptr);
  EXPECT_EQ(one.keyboard->parentWidget(), &host);
  EXPECT_FALSE(one.keyboard->isVisible() || one.hand->isVisible());
  const Point size = skin.NamedPosition("KEYBOARD_1_SIZE");
  // The practice rectangle spans 950 - 150 = 800 across, so a keyboard 600 wide would start at 150
  // + 100 = 250. The top is taken from the skin unchanged, without adding 80.
  EXPECT_EQ(one.keyboard->geometry(),
            QRect(150 + (800 - size.x) / 2, skin.NamedPosition("KEYBOARD_1").y, size.x, size.y));
  EXPECT_EQ(one.hand->Model().Mode(), HandMode::kTwoHands);
  EXPECT_EQ(one.Models().keyboard, &one.keyboard->Model());
  ShowKeyboardWindows(one, true);
  EXPECT_TRUE(one.keyboard->isVisible() && one.hand->isVisible());
  ShowKeyboardWindows(one, false);
  EXPECT_FALSE(one.keyboard->isVisible() || one.hand->isVisible());

  const KeyboardWindows four = CreateKeyboardWindows(&host, KeyboardChoiceOf("4"), practice, skin);
  ASSERT_NE(four.keyboard, nullptr);
  EXPECT_EQ(four.keyboard->Model().Layout(), KeyboardLayout::kWubi);
  EXPECT_EQ(four.hand, nullptr);
  EXPECT_EQ(four.Models().hand, nullptr);

  const KeyboardWindows three = CreateKeyboardWindows(&host, KeyboardChoiceOf("3"), practice, skin);
  ASSERT_NE(three.hand, nullptr);
  EXPECT_EQ(three.hand->Model().Mode(), HandMode::kSingleHand);
  EXPECT_EQ(three.keyboard->Model().Layout(), KeyboardLayout::kNumeric);

  const KeyboardWindows none = CreateKeyboardWindows(&host, KeyboardChoiceOf(""), practice, skin);
  EXPECT_EQ(none.keyboard, nullptr);
  EXPECT_EQ(none.hand, nullptr);
  ShowKeyboardWindows(none, true);
}

}  // namespace
}  // namespace quillmoor
