#include "typing/cells.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace quillmoor {
namespace {

std::string Hex(const ByteString& s) {
  std::string out;
  char buf[4];
  for (int i = 0; i < s.Length(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X", s[i]);
    out += buf;
  }
  return out;
}

TEST(EncodeCellsTest, Table) {
  struct Case {
    std::string text;  // raw bytes
    const char* cells;
  } cases[] = {
      {"ab", "00610062"},
      {"a\r\nb", "00610D0A0062"},
      {"a\rb", "0061000D0062"},  // CR without LF
      {"a\r", "0061000D"},       // CR as the last byte
      {"\r\n\r\n", "0D0A0D0A"},
      {"\xD6\xD0" "a", "D6D00061"},  // GBK character keeps both bytes
      {"\xD6\x0A", "D60A"},          // the trail byte is not validated
      {"a\xD6", "006100D6"},         // a lead byte at the very end
      {"", ""},
  };
  for (const Case& c : cases) {
    ByteString text(c.text);
    EXPECT_EQ(Hex(EncodeCells(text)), c.cells) << c.text;
  }
}

TEST(CellTest, CodesAndEquality) {
  EXPECT_EQ(Cell(0, 'a').Code(), 0x6100);
  EXPECT_EQ(kLineBreakCell.Code(), kLineBreakCode);
  EXPECT_EQ(Cell(0xD6, 0xD0).Code(), 0xD0D6);
  EXPECT_EQ(Cell::FromCode(0xD0D6), Cell(0xD6, 0xD0));
  EXPECT_NE(Cell(), Cell(0, 0));  // no cell differs from the cell 00 00
  EXPECT_EQ(Cell(), Cell());
  EXPECT_TRUE(Cell().Bytes().IsEmpty());
}

}  // namespace
}  // namespace quillmoor
