#include "exercise/keystroke_rules.h"

#include <gtest/gtest.h>

#include <map>

#include "exercise/typing_session.h"
#include "typing/typing_test_util.h"

namespace quillmoor {
namespace {

using testing::TestArea;

// An area whose results go through a TypingSession (host filter, counting,
// ignored characters, end of material) and are also recorded as text.
class SessionArea : public InputAreaListener {
 public:
  SessionArea(const std::string& material, KeystrokeRules rules, testing::AreaOptions o = {})
      : t(material, o), session(t.area, rules) {
    t.area.SetListener(this);
  }
  void KeyInput(unsigned char byte, std::string& buffer) override {
    session.KeyInput(byte, buffer);
  }
  void CellTyped(uint16_t code, int result) override {
    t.results.CellTyped(code, result);
    session.CellTyped(code, result);
  }
  // Keys as the learner types them: through KeyInput and the host's filter.
  void Keys(const std::string& utf8) {
    for (char b : Gbk(utf8)) t.area.KeyInput(static_cast<unsigned char>(b));
  }
  TestArea t;
  TypingSession session;
};

KeystrokeRules Ignore(IgnoreChar ignore) {
  KeystrokeRules r;
  r.ignore = ignore;
  return r;
}

TEST(IgnoredCharTest, Table) {
  struct Case {
    const char* name;
    IgnoreChar ignore;
    const char* material;
    const char* keys;
    const char* results;
    const char* typed;
    int correct, wrong;
    bool finished;
  } cases[] = {
      {"space typed after a word", IgnoreChar::kSpace, "a b", "a", "a+1 SP+1", "a ", 2, 0, false},
      {"next key compared with b", IgnoreChar::kSpace, "a b", "ab", "a+1 SP+1 b+1", "a b", 3, 0,
       true},
      {"runs of spaces", IgnoreChar::kSpace, "a   b", "a", "a+1 SP+1 SP+1 SP+1", "a   ", 4, 0,
       false},
      {"backspace removes the space and the letter", IgnoreChar::kSpace, "a b", "a\b",
       "a+1 SP+1 BS0 BS0", "", 0, 0, false},
      {"backspace after a learner's wrong key", IgnoreChar::kSpace, "ab c", "ax\b",
       "a+1 x-1 SP+1 BS0 BS0", "a", 1, 0, false},
      {"line break typed after the line", IgnoreChar::kEnter, "ab\r\ncd", "ab",
       "a+1 b+1 LB+1", "ab|/", 3, 0, false},
      {"backspace removes the break and the letter", IgnoreChar::kEnter, "ab\r\ncd", "ab\b",
       "a+1 b+1 LB+1 BS0 BS0", "a", 1, 0, false},
      // As from the learner's Enter: the second break of a line is skipped.
      {"two breaks: one typed", IgnoreChar::kEnter, "ab\r\n\r\ncd", "ab", "a+1 b+1 LB+1",
       "ab|/", 3, 0, false},
      // The last line ends in a break that Enter cannot type: never finished.
      {"break on the last line", IgnoreChar::kEnter, "ab\r\n", "ab", "a+1 b+1", "ab", 2, 0,
       false},
      {"spaces are not ignored under 回车", IgnoreChar::kEnter, "a b", "a", "a+1", "a", 1, 0,
       false},
      {"no ignored characters", IgnoreChar::kNone, "a b", "a b", "a+1 SP+1 b+1", "a b", 3, 0,
       true},
  };
  for (const Case& c : cases) {
    SessionArea s(c.material, Ignore(c.ignore));
    s.Keys(c.keys);
    EXPECT_EQ(s.t.results.text, c.results) << c.name;
    EXPECT_EQ(s.t.Typed(), c.typed) << c.name;
    EXPECT_EQ(s.session.Stats().Correct, c.correct) << c.name;
    EXPECT_EQ(s.session.Stats().Wrong, c.wrong) << c.name;
    EXPECT_EQ(s.session.Finished(), c.finished) << c.name;
  }
}

// After an early Enter the typing position is on the next line before the
// page looks at the expected cell: the space that followed the Enter on the
// left line is not typed on its behalf.
TEST(IgnoredCharTest, EarlyEnterDoesNotTypeTheSkippedSpace) {
  testing::AreaOptions o;
  o.width = 96;
  SessionArea s("一二三 四五", Ignore(IgnoreChar::kSpace), o);
  EXPECT_EQ(s.t.Lines(), "一二三 /四五");
  s.Keys("一二\r");
  EXPECT_EQ(s.t.results.text, "一+1 二+1 LB-2");
  EXPECT_EQ(s.t.Typed(), "一二|/");
  EXPECT_EQ(testing::CellText(s.t.area.ExpectedCell()), "四");
}

// Stored text holds the automatically typed characters already; replaying it
// after a layout change counts the same.
TEST(IgnoredCharTest, LayoutChangeReplayCountsTheSame) {
  SessionArea s("ab cd ef\r\ngh", Ignore(IgnoreChar::kSpace));
  s.Keys("abcx\bdef");
  const std::string typed = s.t.Typed();
  const ExerciseStats before = s.session.Stats();
  s.session.Reset();
  s.t.area.SetLayoutType(1, 8);
  EXPECT_EQ(s.t.Typed(), typed);
  EXPECT_EQ(s.session.Stats().Correct, before.Correct);
  EXPECT_EQ(s.session.Stats().Wrong, before.Wrong);
}

TEST(CaseLimitTest, Table) {
  struct Case {
    CaseLimit limit;
    const char* material;
    const char* keys;
    const char* results;
  } cases[] = {
      {CaseLimit::kUpper, "A", "a", "A+1"},
      {CaseLimit::kUpper, "a", "A", "A-1"},
      {CaseLimit::kUpper, "a", "a", "a+1"},  // equal to the expected character: kept
      {CaseLimit::kUpper, "中", "a", "a-1"},  // only against a single-byte cell
      {CaseLimit::kLower, "a", "A", "a+1"},
      {CaseLimit::kLower, "A", "a", "a-1"},
      {CaseLimit::kLower, "A", "A", "A+1"},
      {CaseLimit::kUpper, "1", "1", "1+1"},
      {CaseLimit::kNone, "A", "a", "a-1"},
  };
  for (const Case& c : cases) {
    KeystrokeRules rules;
    rules.case_limit = c.limit;
    SessionArea s(c.material, rules);
    s.Keys(c.keys);
    EXPECT_EQ(s.t.results.text, c.results) << c.material << " " << c.keys;
  }
}

class FixedTranslator : public KeyTranslator {
 public:
  std::string TranslateKey(unsigned char byte) override {
    return byte == ' ' ? Gbk("中") : std::string();  // composing until the space
  }
};

TEST(FilterKeyInputTest, InputMethodResultIsTyped) {
  KeystrokeRules rules;
  rules.wubi = true;
  FixedTranslator ime;
  TestArea t("中文");
  t.results.filter = [&](unsigned char b, std::string& buffer) {
    FilterKeyInput(rules, t.area, &ime, b, buffer);
  };
  for (char b : std::string("khk ")) t.area.KeyInput(static_cast<unsigned char>(b));
  EXPECT_EQ(t.results.text, "中+1");
}

TEST(MaterialFinishedTest, Conditions) {
  struct Case {
    bool notify, repeat, radicals;
    const char* keys;
    bool finished;
  } cases[] = {
      {true, false, false, "ab", true},   {true, false, false, "a", false},
      {false, false, false, "ab", false}, {true, true, false, "ab", false},
      {true, false, true, "ab", false},
  };
  for (const Case& c : cases) {
    KeystrokeRules rules;
    rules.notify = c.notify;
    rules.repeat = c.repeat;
    rules.radicals = c.radicals;
    TestArea t("ab");
    t.Type(c.keys);
    EXPECT_EQ(MaterialFinished(rules, t.area), c.finished) << c.keys;
  }
}

}  // namespace
}  // namespace quillmoor
