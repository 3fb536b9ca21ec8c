#include "typing/line_layout.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

// Lines as the texts they hold, CR LF shown as "|".
std::vector<std::string> LineTexts(const std::string& utf8, int width) {
  ByteString cells = EncodeCells(ByteString(Gbk(utf8)));
  FixedCellMeasure measure(12, 24);
  std::vector<std::string> out;
  int next = 0;
  for (const LineSpan& span : LayoutLines(cells, width, measure, 0)) {
    EXPECT_EQ(span.first, next) << utf8;  // consecutive, covering every cell
    next = span.first + span.count;
    std::string text;
    for (int i = span.first; i < next; ++i) {
      Cell c = CellAt(cells, i);
      if (c == kLineBreakCell) {
        text += "|";
      } else if (c.First() == 0) {
        text += static_cast<char>(c.Second());
      } else {
        text += GbkToUtf8(std::string{static_cast<char>(c.First()), static_cast<char>(c.Second())});
      }
    }
    out.push_back(text);
  }
  EXPECT_EQ(next, CellCount(cells)) << utf8;
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineLayoutTest, Table) {
  struct Case {
    const char* text;
    int width;
    Lines lines;
  } cases[] = {
      {"short", 600, {"short"}},
      {"", 600, {}},
      // "hello " is 72 px, "world" 60: too narrow for both, breaks between words.
      {"hello world", 131, {"hello ", "world"}},
      {"hello world", 132, {"hello world"}},
      // A Chinese comma stays with the character before it.
      {"一二三，四", 71, {"一二", "三，", "四"}},
      {"一二三，四", 72, {"一二", "三，四"}},
      {"一二三四", 96, {"一二三四"}},
      {"一二三四五", 96, {"一二三四", "五"}},
      // A word wider than the line is cut to the longest head below the width.
      {"abcdefgh", 60, {"abcd", "efgh"}},
      {"abcdefgh", 61, {"abcde", "fgh"}},
      // Line breaks end their line; two in a row stay in one line.
      {"ab\r\ncd", 600, {"ab|", "cd"}},
      {"ab\r\n\r\ncd", 600, {"ab||", "cd"}},
      {"\r\nab", 600, {"|", "ab"}},
      {"ab\r\n", 600, {"ab|"}},
      // A full-width punctuation mark never starts a line even when it is wide.
      {"一二。", 48, {"一", "二。"}},
      // A single cell wider than the line still gets a line of its own.
      {"一二", 10, {"一", "二"}},
      {"ab", 0, {"a", "b"}},
      // A number stays whole: the break moves before it, not after its point.
      {"1.25 12.34", 100, {"1.25 ", "12.34"}},
      {"9 1,000 12:30", 140, {"9 1,000 ", "12:30"}},
      // A sentence end before a digit-less word still ends the unit.
      {"end.Next", 60, {"end.", "Next"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineTexts(c.text, c.width), c.lines) << c.text << " @" << c.width;
  }
}

TEST(LineLayoutTest, PunctuationSet) {
  for (const char* p : {" ", "!", ":", ";", ",", ".", "?", "！", "：", "；", "，", "。", "？"}) {
    ByteString cells = EncodeCells(ByteString(Gbk(p)));
    EXPECT_TRUE(IsLayoutPunctuation(CellAt(cells, 0))) << p;
  }
  for (const char* p : {"a", "-", "、", "　"}) {
    ByteString cells = EncodeCells(ByteString(Gbk(p)));
    EXPECT_FALSE(IsLayoutPunctuation(CellAt(cells, 0))) << p;
  }
}

TEST(LineLayoutTest, RunWidthAddsSpacingPerCell) {
  ByteString cells = EncodeCells(ByteString(Gbk("a中b")));
  FixedCellMeasure measure(12, 24);
  EXPECT_EQ(RunWidth(cells, 0, 3, measure, 0), 48);
  EXPECT_EQ(RunWidth(cells, 1, 2, measure, 3), 42);
}

}  // namespace
}  // namespace quillmoor
