// The exercise page pointing its keyboard at what comes next, over a real
// database with a host that hands out real keyboard and hand models.
#include <gtest/gtest.h>

#include <memory>

#include "exercise/exercise_test_util.h"
#include "keyboard/keyboard_hint.h"
#include "keyboard/recording_surface.h"
#include "skin/skin_catalogue.h"

namespace quillmoor::testing {
namespace {

// Hands the page real models instead of windows and keeps them, so a test can read what the page
// told the keyboard and hand. The page receives plain pointers; ownership stays here.
class KeyboardHost : public FakeHost {
 public:
  // Follows the placement for a fixed width of 800. A model the placement does not call for stays
  // null in the result, which the page has to cope with.
  KeyboardModels CreateKeyboards(KeyboardChoice choice) override {
    this->choice = choice;
    const KeyboardPlacement p = PlaceKeyboards(choice, 800, SkinCatalogue());
    KeyboardModels models;
    if (p.has_keyboard) {
      keyboard = std::make_unique<KeyboardModel>(p.layout);
      keyboard->SetSurface(&surface);
      models.keyboard = keyboard.get();
    }
    if (p.has_hand) {
      hand = std::make_unique<HandModel>(p.hand_mode);
      models.hand = hand.get();
    }
    return models;
  }

  KeyboardChoice choice = KeyboardChoice::kNone;
  // Declared before the keyboard so that it is destroyed after it: the model holds a pointer to
  // this surface.
  RecordingKeyboardSurface surface;
  std::unique_ptr<KeyboardModel> keyboard;
  std::unique_ptr<HandModel> hand;
};

class KeyboardPageTest : public PageTest {
 protected:
  // Builds a page whose keyboard parameter is the given string and loads the text, converted from
  // UTF-8 to GBK, as its material. The text goes in after Build, once the page has its host.
  ExercisePage& BuildWith(const char* keyboard, const std::string& utf8_text,
                          std::vector<std::pair<std::string, std::string>> extra = {}) {
    extra.push_back({"键盘", keyboard});
    extra.push_back({"语料模式", "浏览"});
    extra.push_back({"功能按钮", "课程选择和设置"});
    Params(extra);
    FunctionRecord f;
    f.FID = kFid;
    page = std::make_unique<ExercisePage>(program.Context(), clock, random);
    EXPECT_EQ(page->Build(f, [this](ExercisePage&) { return &kb_host; }), 0);
    page->ApplyMaterialText(Gbk(utf8_text));
    return *page;
  }

  KeyboardHost kb_host;
};

TEST_F(KeyboardPageTest, StandardKeyboardFollowsTheTypingAndStopsWithThePage) {
  ExercisePage& p = BuildWith("1", "f% a");
  ASSERT_EQ(kb_host.choice, KeyboardChoice::kStandard);
  EXPECT_TRUE(kb_host.keyboards_shown);
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), KeyIndexOf('f'));
  EXPECT_EQ(kb_host.hand->Guided(), 'f');
  Type("f");
  // "%" is typed on the "5" key, so the keyboard highlights that key while the hand is still
  // guided by the character itself.
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), KeyIndexOf('5'));
  EXPECT_EQ(kb_host.hand->Guided(), '%');
  Type("x");  // a wrong key moves on as well
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), kKeySpace);
  // Stopping clears the key, its blink timer and the hand together; Restart points at the first
  // character again.
  p.Stop(true);
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), -1);
  EXPECT_FALSE(kb_host.surface.Running(kKeyBlinkTimer));
  EXPECT_EQ(kb_host.hand->Guided(), 0);
  p.Restart();
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), KeyIndexOf('f'));
}

TEST_F(KeyboardPageTest, ChoiceFourShowsTheCodeThenTheSpace) {
  BuildWith("4", "gfgh a");
  ASSERT_NE(kb_host.keyboard, nullptr);
  // This choice comes without a hand, so the page runs with a null hand model.
  EXPECT_EQ(kb_host.hand, nullptr);
  EXPECT_EQ(kb_host.keyboard->CodeKeys(), (std::vector<int>{6, 5, 6, 7}));
  Type("gfgh");
  // At the end of the code the expected space is handed over instead.
  EXPECT_EQ(kb_host.keyboard->CodeKeys(), std::vector<int>{kKeySpace});
}

TEST_F(KeyboardPageTest, ChoiceTwoShowsNothingAtTheSpace) {
  BuildWith("2", "ab c");
  Type("ab");
  // Unlike choice 4, the space is not handed over as a key, so the code is empty and its timer
  // stops.
  EXPECT_TRUE(kb_host.keyboard->CodeKeys().empty());
  EXPECT_FALSE(kb_host.surface.Running(kCodeBlinkTimer));
}

TEST_F(KeyboardPageTest, KeypadDigits) {
  BuildWith("3", "05");
  // Index 0 is a real key here; no key is -1.
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), 0);
  EXPECT_TRUE(kb_host.hand->MarkedFingers().empty());
  Type("0");
  EXPECT_EQ(kb_host.keyboard->HighlightedKey(), 5);
  EXPECT_EQ(kb_host.hand->Guided(), '5');
}

TEST_F(KeyboardPageTest, F5FlipsTheWindows) {
  ExercisePage& p = BuildWith("1", "a");
  // The windows start out shown, so the first flip hides them and the second brings them back.
  p.FlipKeyboard();
  EXPECT_FALSE(kb_host.keyboards_shown);
  p.FlipKeyboard();
  EXPECT_TRUE(kb_host.keyboards_shown);
}

TEST_F(KeyboardPageTest, NoKeyboardParameterNoWindows) {
  BuildWith("", "a");
  EXPECT_EQ(kb_host.choice, KeyboardChoice::kNone);
  // The key only has to go through with no keyboard chosen; there is nothing further to compare.
  Type("a");
}

}  // namespace
}  // namespace quillmoor::testing
