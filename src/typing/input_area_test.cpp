/*
 * Checks how typed bytes turn into typed lines, reported results and the next expected cell, in
 * compare mode and in free input. Table cases go through RunCases, which builds a new area for
 * each case, sends the keys and compares both the reported results and the state left behind.
 * Further tests cover the key filter, the word and source queries, and the re-typing of stored
 * text. The last test sends pseudo-random bytes and checks the line table after each one.
 */
#include "typing/input_area.h"

#include <gtest/gtest.h>

#include "typing/typing_test_util.h"

namespace quillmoor {
namespace {

using testing::Cells;
using testing::CellText;
using testing::TestArea;

// In results a report reads as the cell followed by its result: "x-1" is a wrong x, "BS0" a
// Backspace, "LB-3" an Enter that left three cells untyped. An empty string means that no cell was
// reported.
struct TypingCase {
  const char* name;
  const char* material;
  int width;
  bool line_break;
  const char* keys;
  const char* results;   // CellTyped in order
  const char* typed;     // typed lines, "/" between lines, "|" a line break
  int current_line;
  const char* expected;  // ExpectedCell afterwards ("" finished, "LB", "SP")
};

// The checks are EXPECT, so one failing case does not hide the later ones, and c.name tells which
// case failed. The count is passed because the array arrives as a pointer.
void RunCases(const TypingCase* cases, size_t n, bool compare) {
  for (size_t i = 0; i < n; ++i) {
    const TypingCase& c = cases[i];
    testing::AreaOptions options;
    options.width = c.width;
    options.compare = compare;
    options.line_break = c.line_break;
    TestArea t(c.material, options);
    t.Type(c.keys);
    EXPECT_EQ(t.results.text, c.results) << c.name;
    EXPECT_EQ(t.Typed(), c.typed) << c.name;
    EXPECT_EQ(t.area.CurrentLine(), c.current_line) << c.name;
    EXPECT_EQ(CellText(t.area.ExpectedCell()), c.expected) << c.name;
  }
}

// Lines at width 96: "一二三四" / "五六"; at 40: "ab " / "cd"; at 30: "ab" / "中".
TEST(TypeByteTest, CompareMode) {
  // An early Enter counts the material's break as a cell too: on "一二三四" after one character 4 - 1
  // = 3 gives LB-3, and on "ab" plus its break after a, 3 - 1 = 2 gives LB-2. With line-break mode
  // off a filled line is left at once if another follows, which is why Backspace after "ab " at
  // width 40 takes back the space from the line above.
  const TypingCase cases[] = {
      {"all correct", "ab", 600, false, "ab", "a+1 b+1", "ab", 0, ""},
      {"a wrong cell stays", "ab", 600, false, "xb", "x-1 b+1", "xb", 0, ""},
      {"backspace takes a cell back", "ab", 600, false, "x\b", "x-1 BS0", "", 0, "a"},
      {"GBK character", "中文", 600, false, "中", "中+1", "中", 0, "文"},
      {"line feed ignored", "ab", 600, false, "a\nb", "a+1 b+1", "ab", 0, ""},
      {"backspace at the start of line 0", "ab", 600, false, "\b", "", "", 0, "a"},
      // Enter before the end of a line counts the skipped cells wrong.
      {"early Enter", "一二三四五六", 96, false, "一\r", "一+1 LB-3", "一|/", 1, "五"},
      {"early Enter on a line ending in a break", "ab\r\ncd", 600, false, "a\r", "a+1 LB-2",
       "a|/", 1, "c"},
      {"Enter at a full line moves silently", "一二三四五六", 96, true, "一二三四\r五",
       "一+1 二+1 三+1 四+1 五+1", "一二三四/五", 1, "六"},
      {"full line, next character on the next line", "一二三四五六", 96, false, "一二三四五",
       "一+1 二+1 三+1 四+1 五+1", "一二三四/五", 1, "六"},
      {"full line in line-break mode drops until Enter", "一二三四五六", 96, true,
       "一二三四五\r五", "一+1 二+1 三+1 四+1 五+1", "一二三四/五", 1, "六"},
      {"two line breaks left by one Enter", "ab\r\n\r\ncd", 600, false, "ab\rcd",
       "a+1 b+1 LB+1 c+1 d+1", "ab|/cd", 1, ""},
      {"Enter on the last line ignored", "ab\r\n", 600, false, "ab\r", "a+1 b+1", "ab", 0, "LB"},
      {"Enter on the last line without a break", "ab", 600, false, "a\r", "a+1", "a", 0, "b"},
      {"Enter on the last line in line-break mode", "ab", 600, true, "ab\r", "a+1 b+1", "ab", 0,
       ""},
      // Backspace over a line start.
      {"line start, mode off: removes the cell above", "ab cd", 40, false, "ab \b",
       "a+1 b+1 SP+1 BS0", "ab", 0, "SP"},
      {"line start, line-break mode: only moves", "ab cd", 40, true, "ab \r\b", "a+1 b+1 SP+1",
       "ab ", 0, "c"},
      {"line start after a typed break removes it", "ab\r\ncd", 600, false, "ab\r\b",
       "a+1 b+1 LB+1 BS0", "ab", 0, "LB"},
      {"emptied line after a break stays current", "ab\r\nc\r\nd", 600, false, "ab\rc\b",
       "a+1 b+1 LB+1 c+1 BS0", "ab|/", 1, "c"},
      {"emptied line after a full line goes back", "ab cd", 40, false, "ab c\b",
       "a+1 b+1 SP+1 c+1 BS0", "ab ", 0, "c"},
      {"then typing goes on on the next line", "ab cd", 40, false, "ab c\bc",
       "a+1 b+1 SP+1 c+1 BS0 c+1", "ab /c", 1, "d"},
      // Space equivalence, both ways.
      {"ASCII space for a full-width one", "a　b", 600, false, "a b", "a+1 　+1 b+1", "a　b", 0,
       ""},
      {"full-width space for an ASCII one", "a b", 600, false, "a　b", "a+1 SP+1 b+1", "a b", 0,
       ""},
      {"other cells are not equivalent", "a b", 600, false, "a、", "a+1 、-1", "a、", 0, "b"},
      // A GBK lead byte on a full line in line-break mode: the character is dropped.
      {"GBK on a full line dropped", "ab中", 30, true, "ab中\r中", "a+1 b+1 中+1", "ab/中", 1,
       ""},
  };
  RunCases(cases, std::size(cases), true);
}

TEST(TypeByteTest, FreeMode) {
  const TypingCase cases[] = {
      {"every cell correct", "ab", 600, false, "xy", "x+1 y+1", "xy", 0, ""},
      {"Enter always types a break", "ab", 600, false, "\ra\r", "LB+1 a+1 LB+1", "|/a|/", 2, ""},
      {"wraps by width", "", 48, false, "abcde", "a+1 b+1 c+1 d+1 e+1", "abcd/e", 1, ""},
      {"a word reaching the end goes on whole", "", 48, false, "a bcd", "a+1 SP+1 b+1 c+1 d+1", "a /bcd", 1,
       ""},
      {"a word after a sign too", "", 48, false, "ab.cd", "a+1 b+1 .+1 c+1 d+1", "ab./cd", 1, ""},
      {"backspacing the carried word goes back up", "", 48, false, "a bcd\b\b\b",
       "a+1 SP+1 b+1 c+1 d+1 BS0 BS0 BS0", "a ", 0, ""},
      {"GBK lead byte pending across the wrap", "", 48, false, "abc中",
       "a+1 b+1 c+1 中+1", "abc/中", 1, ""},
      {"a cell wider than the line still goes in", "", 10, false, "中文", "中+1 文+1", "中/文", 1,
       ""},
      {"line-break mode drops at the width", "", 48, true, "abcde\rf", "a+1 b+1 c+1 d+1 LB+1 f+1",
       "abcd|/f", 1, ""},
  };
  RunCases(cases, std::size(cases), false);
}

// The lead byte is held back: nothing is stored or reported until the trail byte completes the
// cell.
TEST(TypeByteTest, LeadByteAloneReportsNothing) {
  TestArea t("中文");
  std::string bytes = Gbk("中");
  t.area.TypeByte(static_cast<unsigned char>(bytes[0]));
  EXPECT_EQ(t.results.text, "");
  EXPECT_EQ(t.area.TypedText().Length(), 0);
  t.area.TypeByte(static_cast<unsigned char>(bytes[1]));
  EXPECT_EQ(t.results.text, "中+1");
}

TEST(TypeByteTest, EmptyMaterialInCompareModeTakesNothing) {
  TestArea t("");
  EXPECT_EQ(t.area.CurrentLine(), -1);
  t.Type("ab\r\b");
  EXPECT_EQ(t.results.text, "");
  EXPECT_TRUE(t.area.ExpectedCell().IsEmpty());
}

TEST(KeyInputTest, AcceptingFlagAndFilterResult) {
  TestArea t("abcd");
  t.area.SetAccepting(false);
  t.area.KeyInput('a');
  EXPECT_EQ(t.results.text, "");

  t.area.SetAccepting(true);
  // One key may become several bytes: the x itself is replaced, and a and b are typed.
  t.results.filter = [](unsigned char, std::string& buffer) { buffer = "ab"; };
  t.area.KeyInput('x');
  EXPECT_EQ(t.results.text, "a+1 b+1");

  // An emptied buffer swallows the key, so this c leaves no result.
  t.results.filter = [](unsigned char, std::string& buffer) { buffer.clear(); };
  t.area.KeyInput('c');
  // The length 3 is given because a string built from the plain literal would already end at the
  // NUL, and d would never reach KeyInput.
  t.results.filter = [](unsigned char, std::string& buffer) { buffer = std::string("c\0d", 3); };
  t.area.KeyInput('x');  // the text ends at the NUL
  EXPECT_EQ(t.results.text, "a+1 b+1 c+1");

  TestArea u("x");
  // A filter result longer than KeyInput passes on: of 1000 bytes 295 are typed. Compare mode is
  // off and the lines are very wide, so that neither the one-cell material nor wrapping plays a
  // part.
  u.results.filter = [](unsigned char, std::string& buffer) { buffer.assign(1000, 'x'); };
  u.area.SetCompareMode(false);
  u.area.SetLineWidths(100000, 100000);
  u.area.KeyInput('x');
  EXPECT_EQ(CellCount(u.area.TypedText()), 295);
}

TEST(QueriesTest, CurrentWordAndLastTypedSource) {
  struct Case {
    const char* material;
    int width;
    const char* keys;
    const char* word;    // CurrentWord as text
    const char* source;  // LastTypedSource
  } cases[] = {
      {"ab cd", 600, "", "ab", ""},
      {"ab cd", 600, "a", "b", "a"},
      {"ab cd", 600, "ab", "", "b"},
      {"ab cd", 600, "ab ", "cd", "SP"},
      {"ab\r\ncd", 600, "ab\r", "cd", "LB"},   // n = 0: last cell of the line above
      {"ab\r\ncd", 600, "a\r", "cd", "b"},     // an early Enter stands against column 1
      {"ab cd", 40, "ab ", "cd", "SP"},
      {"ab　cd", 600, "ab", "　cd", "b"},        // only the ASCII space ends a word
  };
  for (const Case& c : cases) {
    testing::AreaOptions options;
    options.width = c.width;
    TestArea t(c.material, options);
    t.Type(c.keys);
    ByteString word = t.area.CurrentWord();
    std::string text;
    // Joined through CellText so that a space cell would show up as SP in a failure message.
    for (int i = 0; i < CellCount(word); ++i) text += CellText(CellAt(word, i));
    EXPECT_EQ(text, c.word) << c.material << " / " << c.keys;
    EXPECT_EQ(CellText(t.area.LastTypedSource()), c.source) << c.material << " / " << c.keys;
  }
}

// A change of layout type re-types the typed text; its results come out the same.
TEST(ReplayTest, LayoutChangeReportsTheSameResults) {
  testing::AreaOptions options;
  options.width = 96;
  TestArea t("一二三四五六\r\nab cd ef", options);
  // The material lines are "一二三四", "五六" with its break, and "ab cd ef". The keys hold two wrong
  // cells and an early Enter that skips 六 and the break, so the replay has to reproduce errors as
  // well as correct cells.
  t.Type("一x三四五\rab cx");
  const std::string typed = t.Typed();
  const std::string first = t.results.text;
  // The layout change reports the re-typed cells again; without this they would be added to the
  // first results.
  t.results.text.clear();
  t.area.SetLayoutType(4, 16);
  EXPECT_EQ(t.results.text, first);
  EXPECT_EQ(t.Typed(), typed);
  EXPECT_EQ(t.area.LayoutType(), 4);
  EXPECT_EQ(t.area.RowCount(), 16);

  EXPECT_EQ(t.area.ReplayTyped(ByteString()), t.area.CurrentLine() + 1);
}

TEST(ReplayTest, ReplaysBytesOfCells) {
  TestArea t("ab\r\n中");
  EXPECT_EQ(t.area.ReplayTyped(Cells("ab\r\n中")), 2);
  EXPECT_EQ(t.results.text, "a+1 b+1 LB+1 中+1");
  EXPECT_TRUE(t.area.ExpectedCell().IsEmpty());
}

}  // namespace
}  // namespace quillmoor

namespace quillmoor {
namespace {

// Random keys in every mode keep the line tables sound: typed lines are
// consecutive and cover the typed text, and the current line is the last one.
TEST(TypeByteTest, RandomKeysKeepTheLineTablesSound) {
  // Keys are picked as single bytes, so the halves of a GBK character get separated and a lead
  // byte may be followed by Backspace, Enter or a letter. 8 is listed twice, which makes Backspace
  // twice as likely as Enter.
  const std::string gbk_keys = Gbk("ab 中　，");
  const unsigned char extra[] = {8, 8, 13, 10};
  std::vector<unsigned char> alphabet(gbk_keys.begin(), gbk_keys.end());
  alphabet.insert(alphabet.end(), std::begin(extra), std::end(extra));
  // The fixed seed gives the same keys on each run, so a failing round and key number can be
  // reproduced. The low bits of such a generator repeat quickly, hence the shift by 16.
  unsigned seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 48; ++round) {
    testing::AreaOptions o;
    // The options change at different rates to mix the modes: round 47 has width 110, free input,
    // line-break mode, scroll mode 3, 6 rows and layout type 6.
    o.width = 30 + (round % 5) * 40;
    o.compare = round % 2 == 0;
    o.line_break = (round / 2) % 2 == 1;
    o.scroll_mode = (round / 4) % 4;
    o.rows = 1 + round % 7;
    o.layout_type = (round / 3) % 9;
    TestArea t("ab 中文，\r\n\r\nabc def　一二三四五六七八九十\r\nxy", o);
    for (int k = 0; k < 400; ++k) {
      t.area.TypeByte(alphabet[next() % alphabet.size()]);
      const auto& lines = t.area.TypedLines();
      ASSERT_EQ(static_cast<int>(lines.size()), t.area.CurrentLine() + 1) << round << " " << k;
      int cell = 0;
      for (const LineSpan& span : lines) {
        ASSERT_EQ(span.first, cell);
        // Zero is allowed: a line just entered or just emptied has no cells.
        ASSERT_GE(span.count, 0);
        cell += span.count;
      }
      ASSERT_EQ(cell, CellCount(t.area.TypedText()));
      // Free input may run past the last material line, so this limit is checked in compare mode
      // alone.
      if (o.compare) {
        ASSERT_LT(t.area.CurrentLine(), static_cast<int>(t.area.MaterialLines().size()));
      }
    }
  }
}

}  // namespace
}  // namespace quillmoor
