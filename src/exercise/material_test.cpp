/*
 * Checks how material is built from file text and how its cells are arranged, without touching the
 * disk. Random generators get fixed seeds, so a drawn or shuffled result is the same on every run.
 * The arrangement tests encode short texts into cells and turn the result back into a string in
 * which a bar marks a line break.
 */
#include "exercise/material.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gbk.h"
#include "platform/random.h"
#include "typing/cells.h"

namespace quillmoor {
namespace {

// The bare ".txt" keeps its name because an ending is only cut from names longer than four bytes.
TEST(MaterialTest, ArticleTitlesWithoutUnderscoresAndTxt) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {{"Learning_to_Type.txt", "Learning to Type"},
               {"NOTES.TXT", "NOTES"},
               {".txt", ".txt"},
               {"春_晓.txt", "春 晓"},
               {"readme", "readme"}};
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(ArticleTitle(Gbk(c.file))), c.title) << c.file;
}

TEST(MaterialTest, GeneratedLinesWithSeparatorEveryIntervalAndFinalSpace) {
  Random random(42);
  const std::string text = GenerateFromLines("a\r\nb\r\n", " ", 2, random);
  ASSERT_GT(text.size(), 9999u);
  EXPECT_EQ(text.back(), ' ');
  // Pairs of drawn lines, each pair followed by a space.
  const std::string body = text.substr(0, text.size() - 1);
  // One-byte lines pass 9999 bytes at the 10000th draw, which stops generation before another
  // separator is added. The body therefore ends in a pair without a space, and the bound leaves
  // that pair out.
  for (size_t i = 0; i + 2 < body.size(); i += 3) {
    EXPECT_TRUE(body[i] == 'a' || body[i] == 'b');
    EXPECT_TRUE(body[i + 1] == 'a' || body[i + 1] == 'b');
    EXPECT_EQ(body[i + 2], ' ') << i;
  }
  EXPECT_NE(body.find('a'), std::string::npos);
  EXPECT_NE(body.find('b'), std::string::npos);
  Random same(42);
  EXPECT_EQ(GenerateFromLines("a\r\nb\r\n", " ", 2, same), text);
}

TEST(MaterialTest, GeneratedLinesCarryTheUnterminatedTail) {
  Random random(3);
  const std::string text = GenerateFromLines("xy\r\nz", MaterialSeparator(Gbk("回车")), 0, random);
  // One line "xy", suffix "z": every drawn line is "xyz", no separator.
  EXPECT_EQ(text.substr(0, 9), "xyzxyzxyz");
  // Three bytes a draw pass 9999 at 10002, and the final space makes 10003, which leaves a
  // remainder of 1.
  EXPECT_EQ(text.size() % 3, 1u);
  // Text without any CR LF is all tail and has no line to draw.
  EXPECT_TRUE(GenerateFromLines("no line break", " ", 1, random).empty());
  EXPECT_TRUE(GenerateFromLines("", " ", 1, random).empty());
  EXPECT_EQ(MaterialSeparator(Gbk("回车")), "\r\n");
  EXPECT_EQ(MaterialSeparator(Gbk("空格")), " ");
  EXPECT_EQ(MaterialSeparator("|"), "|");
}

TEST(MaterialTest, ResumeWrapsThePositionAndRepeatsTheFile) {
  int offset = -1;
  std::string text = ResumeFromPosition("0123456789", 23, &offset);
  // 23 mod 10 is 3, and no blanks follow that would move the offset further.
  EXPECT_EQ(offset, 3);
  EXPECT_EQ(text.substr(0, 10), "3456789012");
  EXPECT_GE(text.size(), 10000u);
  EXPECT_TRUE(ResumeFromPosition("", 5, &offset).empty());
  // The offset still held 3 from the call before, so this shows that an empty file resets it.
  EXPECT_EQ(offset, 0);
}

TEST(MaterialTest, RangeMaterialRepeatsAndShufflesWholeCells) {
  Random random(9);
  const std::string file = Gbk("一二三四五");
  const std::string plain = RangeMaterial(file, false, random);
  // A 10-byte file reaches 10000 bytes after exactly 1000 copies.
  EXPECT_EQ(plain.size(), 10000u);
  EXPECT_EQ(plain.substr(0, 10), file);
  const std::string mixed = RangeMaterial(file, true, random);
  // Swaps move both bytes of a cell together, so no character is torn apart.
  EXPECT_TRUE(IsValidGbk(mixed));
  EXPECT_NE(mixed.substr(0, 10), file);
  // The same characters, in another order.
  for (const char* ch : {"一", "二", "三", "四", "五"}) {
    EXPECT_NE(mixed.substr(0, 10).find(Gbk(ch)), std::string::npos);
  }
  EXPECT_TRUE(RangeMaterial("", true, random).empty());
  // An odd length leaves the lone last byte where it is.
  EXPECT_EQ(RangeMaterial("abcde", true, random).substr(4, 1), "e");
}

TEST(MaterialTest, CellsToBytesCountsSourceBytes) {
  const ByteString cells = EncodeCells(ByteString(Gbk("a中\r\nb")));
  EXPECT_EQ(CellsToBytes(cells, 0), 0);
  // One byte for the letter and two for the Chinese character; the line break then adds two more.
  EXPECT_EQ(CellsToBytes(cells, 2), 3);
  EXPECT_EQ(CellsToBytes(cells, 3), 5);
  // A count beyond the material is cut to its four cells: 1 + 2 + 2 + 1 bytes.
  EXPECT_EQ(CellsToBytes(cells, 99), 6);
}

ByteString CellsOf(const std::string& text) { return EncodeCells(ByteString(text)); }
// Shows only the second byte of a cell, which is enough for the single-byte letters used here.
std::string TextOf(const ByteString& cells) {
  std::string out;
  for (int i = 0; i < CellCount(cells); ++i) {
    Cell c = CellAt(cells, i);
    out += c == kLineBreakCell ? std::string("|") : std::string(1, static_cast<char>(c.Second()));
  }
  return out;
}

TEST(MaterialTest, ArrangementKeepsRotatesOrRepeats) {
  const ByteString article = CellsOf("aa\r\nbb\r\ncc");
  Random random(5);
  // With neither repeat nor random start the cells come back unchanged, and the practice time
  // plays no part.
  EXPECT_EQ(TextOf(ArrangeCells(article, {true, 300, false, false}, random)), "aa|bb|cc");

  // A random start begins a paragraph and the paragraphs before it follow.
  std::set<std::string> seen;
  // Paragraphs start at cells 0, 3 and 6, and the seeds must between them reach all three.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    random.Seed(seed);
    const std::string text = TextOf(ArrangeCells(article, {true, 300, false, true}, random));
    EXPECT_TRUE(text == "aa|bb|cc" || text == "bb|cc|aa" || text == "cc|aa|bb") << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 3u);

  // An article ending in a line break: a start behind that last line break
  // drops it, so the arrangement can be typed to its end.
  const ByteString ended = CellsOf("aa\r\nbb\r\n");
  seen.clear();
  for (uint32_t seed = 1; seed < 40; ++seed) {
    random.Seed(seed);
    const std::string text = TextOf(ArrangeCells(ended, {true, 300, false, true}, random));
    // Starting at cell 3 keeps the final break and adds a joining one, hence the double bar;
    // starting at cell 6, behind the last break, gives the form without it.
    EXPECT_TRUE(text == "aa|bb|" || text == "bb||aa" || text == "aa|bb") << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.count("aa|bb"), 1u);

  // Five minutes of 400 characters: at least 2000 cells of whole repetitions.
  const ByteString piece = CellsOf(std::string(300, 'x'));
  const ByteString looped = ArrangeCells(piece, {true, 300, true, false}, random);
  EXPECT_GE(CellCount(looped), 2000);
  // The target is 5 x 400 x 2 = 4000 bytes. Seven pieces of 300 cells with six joining breaks make
  // 2106 cells, and one more would complete 7 x 301.
  EXPECT_EQ((CellCount(looped) + 1) % 301, 0);  // repetitions joined by one line break
  EXPECT_EQ(CellAt(looped, 300), kLineBreakCell);
  const ByteString drill = ArrangeCells(piece, {false, 300, true, false}, random);
  // Material that is not an article gets no joining breaks: seven pieces of 300 cells.
  EXPECT_EQ(CellCount(drill), 2100);

  const ByteString rotated = ArrangeCells(article, {true, 120, true, true}, random);
  EXPECT_GE(CellCount(rotated), 800);
  // Empty material has to return before the repeat loop, which would otherwise add nothing and
  // never reach its target.
  EXPECT_TRUE(ArrangeCells(ByteString(), {true, 300, true, true}, random).IsEmpty());
}

}  // namespace
}  // namespace quillmoor
