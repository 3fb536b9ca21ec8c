/*
 * Checks the word file parser and then the word drill on three small letter files. The fixture's
 * Make builds a drill, attaches the view and loads the words. Tests type through TypeWord and
 * compare the drill's counters with what the fake page received. As words are drawn at random, a
 * test that needs a certain one sets it or reads it from the drill.
 */
#include "drills/word_drill.h"

#include "drills/drill_test_util.h"
#include "foundation/byte_string.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::testing {
namespace {

std::string CellText(const DataSet& table, int row, int column) {
  const DataCell* cell = table.CellAt(row, column);
  return cell == nullptr ? "" : GbkToUtf8(cell->View());
}

TEST(WordFiles, EntriesWithContinuedMeanings) {
  DataSet table(2);
  // The first two lines have no entry above them and are dropped. The line of spaces under apple
  // adds nothing to its meaning.
  AppendWordEntries(
      Gbk(" \r\n continued without a word\r\napple n. 苹果\r\n 苹果树\r\n   \r\n"
          "\r\ngo  v. 去 \r\nbank n. 银行\r\n n. 河岸\r\n  adj. 岸边的\r\nbare\r\n adj. 光秃的\r\nzoo"),
      table);
  struct Row {
    const char* word;
    const char* meaning;
  } rows[] = {{"apple", "n. 苹果\r\n苹果树"},
              {"go", " v. 去"},  // split at the first space only
              {"bank", "n. 银行\r\nn. 河岸\r\nadj. 岸边的"},
              {"bare", "\r\nadj. 光秃的"},  // no meaning of its own: the continuation keeps its line
              {"zoo", ""}};
  ASSERT_EQ(table.RowCount(), 5);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(CellText(table, r, 0), rows[r].word);
    EXPECT_EQ(CellText(table, r, 1), rows[r].meaning);
  }
}

struct WordTest : ::testing::Test, DrillFixture {
  WordTest() {
    files.Write("word/A.txt", "apple n. a\r\nant n. b\r\n");
    files.Write("word/B.txt", "bee n. c\r\n");
    files.Write("word/C.txt", "cat n. d\r\ncow n. e\r\n");
  }
  WordDrill& Make(WordSettings settings = {}) {
    // The drill appends the letter directly to the prefix, so the prefix must end with the
    // separator.
    drill = std::make_unique<WordDrill>(page, prompter, clock, random, Utf8ToGbk(files.Path()) + "word\\",
                                        settings);
    drill->SetView(&view);
    drill->InitDrill();
    return *drill;
  }
  void TypeWord(const std::string& w) {
    for (char c : w) drill->TypeChar(c);
    drill->Enter();
  }
  TempFolder files;
  std::unique_ptr<WordDrill> drill;
};

TEST_F(WordTest, RangeChoosesTheLetterFiles) {
  struct Case {
    int range;
    // Range 0 finds 2 + 1 + 2 = 5 rows, as the other 23 letter files do not exist.
    int rows;
  } cases[] = {{0, 5}, {2, 1}, {3, 2}, {26, 0}};  // Z.txt is missing
  for (const Case& c : cases) {
    WordSettings s;
    s.range = c.range;
    WordDrill& d = Make(s);
    EXPECT_EQ(d.Table().RowCount(), c.rows) << c.range;
    if (c.range == 2) {
      EXPECT_EQ(d.Word(), "bee");
    }
  }
  // The last case left the table empty, so keeping it and adding B's single word gives one row.
  drill->LoadWords(2, true);
  EXPECT_EQ(drill->Table().RowCount(), 1);
}

TEST_F(WordTest, WholeWordsAreJudgedExactly) {
  WordDrill& d = Make();
  d.SetCurrentWord("apple");
  TypeWord("Apple");
  EXPECT_EQ(d.State(), DrillState::kRunning);  // the first letter started the run
  EXPECT_EQ(page.calls, (std::vector<std::string>{"restart"}));
  EXPECT_EQ(d.Stats().Wrong, 1);
  // Enter drew another word, so the expected one has to be set again.
  d.SetCurrentWord("apple");
  TypeWord("apple");
  EXPECT_EQ(d.Stats().Correct, 1);
  EXPECT_EQ(page.stats.Correct, 1);
  // The page collects the characters of both words; Enter adds none.
  EXPECT_EQ(page.typed, "Appleapple");
  EXPECT_EQ(d.Typed(), "");
}

TEST_F(WordTest, TypedTextKeys) {
  WordDrill& d = Make();
  d.TypeChar('.');
  EXPECT_EQ(d.State(), DrillState::kNotStarted);  // a point does not start the drill
  EXPECT_EQ(d.Typed(), ".");
  d.TypeChar('!');
  d.TypeChar(' ');
  EXPECT_EQ(d.Typed(), ".");
  // Ten letters, the hyphen and four digits fill the 15 places, and XYZ is dropped.
  for (char c : std::string("abcdefghij-1234XYZ")) d.TypeChar(c);
  // The first letter started a fresh run (the point went with it); 15 at most.
  EXPECT_EQ(d.Typed(), "abcdefghij-1234");
  EXPECT_EQ(page.calls, (std::vector<std::string>{"restart"}));
  d.Backspace();
  EXPECT_EQ(d.Typed(), "abcdefghij-123");
}

TEST_F(WordTest, EnterOnNothingCountsNothing) {
  WordDrill& d = Make();
  // The first Enter starts the run and the second meets a running drill. Both return false, and
  // the word is not redrawn.
  EXPECT_FALSE(d.Enter());
  EXPECT_EQ(d.State(), DrillState::kRunning);
  const std::string word = d.Word();
  EXPECT_FALSE(d.Enter());
  EXPECT_EQ(d.Stats().Correct + d.Stats().Wrong, 0);
  EXPECT_EQ(d.Word(), word);
}

TEST_F(WordTest, TimedModeStopsAfterCountWords) {
  WordSettings s;
  s.mode = 0;
  s.count = 3;
  WordDrill& d = Make(s);
  TypeWord("x");
  TypeWord("y");
  EXPECT_EQ(page.stops, 0);
  // Reading the current word gives a certain hit, so the third word ends the run with 1 right and
  // 2 wrong.
  TypeWord(d.Word());
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(page.calls.back(), "stop");
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  EXPECT_EQ(page.stats.Correct, 1);
  EXPECT_EQ(page.stats.Wrong, 2);
  EXPECT_EQ(page.stats.MaterialChars, 0);
}

TEST_F(WordTest, LimitedModeStopsAfterSeconds) {
  WordSettings s;
  s.mode = 1;
  s.seconds = 10;
  s.count = 2;
  WordDrill& d = Make(s);
  TypeWord("a");
  TypeWord("b");
  TypeWord("c");  // the count does not end a limited run
  // Nine seconds make 9000 ms, still below the limit of 10000; the tenth reaches it.
  Seconds(d, 9);
  EXPECT_EQ(page.stops, 0);
  Seconds(d, 1);
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(page.stats.TotalTime, 10000);
  // In mode 1 the published figure is the block's count of 2, although three words were judged.
  EXPECT_EQ(page.stats.MaterialChars, 2);
}

TEST_F(WordTest, ChangedSettingsReloadAndOfferARestart) {
  WordDrill& d = Make();
  TypeWord("a");
  WordSettings s;
  s.range = 2;
  // Refusing the restart leaves the drill stopped. The "restart" in the calls comes from typing
  // the first letter, the "stop" from the new settings.
  No();
  d.ApplyWordSettings(s);
  EXPECT_EQ(d.Table().RowCount(), 1);
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"restart", "stop"}));
}

}  // namespace
}  // namespace quillmoor::testing
