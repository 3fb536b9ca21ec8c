/*
 * Runs the voucher drill against small answer files in a temporary folder and checks parsing,
 * comparison, paging, start and stop. The fixture writes two books whose answers spell out book,
 * item and page, so one answer shows which file was loaded. Tests built on Make get a drill that
 * has its settings, then its view, and has read its files last. They then drive it through keys
 * and simulated seconds, and read results from the drill and from the fake page it publishes to.
 * The last two tests cover the printed book made from the same files.
 */
#include "drills/voucher_drill.h"

#include "drills/voucher_book.h"

#include "drills/drill_test_util.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor::testing {
namespace {

// n answer lines "<book>.<item>.<page>" (1-based), CR LF ended.
std::string AnswerLines(const std::string& book, int item, int n) {
  std::string text;
  // AnswerLines("1", 3, 30) begins with "1.3.1" and ends with "1.3.30".
  for (int p = 1; p <= n; ++p) text += book + "." + std::to_string(item) + "." + std::to_string(p) + "\r\n";
  return text;
}

struct VoucherTest : ::testing::Test, DrillFixture {
  VoucherTest() {
    // Only two rows survive: 甲簿 becomes row 0 and 乙簿 row 1. Blank lines are skipped, and the last
    // row is dropped because it has two fields.
    files.Write("material/CP/info.txt", Gbk("\r\n 甲簿,甲,a_,\r\n\r\n乙簿,乙,b_\r\n坏行,x\r\n"));
    // File names count items from 1, while settings blocks count them from 0. The books differ in
    // length, 30 answers against 10.
    for (int item = 1; item <= 5; ++item) {
      files.Write("material/CP/a_" + std::to_string(item) + ".txt", AnswerLines("1", item, 30));
      files.Write("material/CP/b_" + std::to_string(item) + ".txt", AnswerLines("2", item, 10));
    }
  }

  // Page and item are 0-based here. The random flag is off because SetSettings would otherwise
  // replace both with random numbers. SetSettings has to come before Init, which picks the answer
  // file by the block's item. Calling Make again destroys the previous drill, so references from
  // an earlier call must not be used afterwards.
  VoucherDrill& Make(int start_page = 0, int start_item = 0, int page_count = 20) {
    VoucherSettings block;
    block.random = 0;
    block.start_page = start_page;
    block.start_item = start_item;
    block.page_count = page_count;
    drill = std::make_unique<VoucherDrill>(page, prompter, clock, random, Utf8ToGbk(files.Path()));
    drill->SetSettings(block);
    drill->SetView(&view);
    drill->Init();
    return *drill;
  }

  // Goes through the same calls as the keyboard, so in an idle drill it changes nothing.
  void Answer(const std::string& text) {
    for (char c : text) drill->TypeChar(c);
    drill->Enter();
  }

  std::string Status() const { return GbkToUtf8(drill->StatusText()); }

  // Members are destroyed in reverse order, so the drill goes before the folder it reads, and both
  // go before the DrillFixture base.
  TempFolder files;
  std::unique_ptr<VoucherDrill> drill;
};

TEST(VoucherFiles, BookTableAndAnswers) {
  // A fourth field is ignored, and the third may end at the line's end instead of at a comma.
  // "g,h" has too few fields and gives no row.
  std::vector<VoucherBook> books = ParseVoucherBooks("\r\n a,b,c,extra\r\n\r\nd,e,f\r\ng,h\r\n");
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(books[0].display_name, "a");  // the whole text is trimmed, fields are not
  EXPECT_EQ(books[1].file_prefix, "f");

  // The blank line inside the first text stays as an empty answer, so the answers after it keep
  // their page numbers. "2.00 " keeps its space because only the ends of the whole text are
  // trimmed.
  struct Case {
    std::string text;
    std::vector<std::string> answers;
  } cases[] = {
      {"\r\n 1.00\r\n\r\n2.00 \r\n3.00", {"1.00", "", "2.00 ", "3.00"}},
      {"  7\r\n", {}},  // one byte after trimming: no answers
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseVoucherAnswers(c.text), c.answers) << c.text;
}

TEST_F(VoucherTest, InitLoadsTheFirstBookAtTheBlocksItem) {
  // Item 2 is the third item, so a_3.txt is read and its first line is "1.3.1".
  VoucherDrill& d = Make(0, 2);
  ASSERT_EQ(d.Books().size(), 2u);
  EXPECT_EQ(GbkToUtf8(d.Books()[1].display_name), "乙簿");
  ASSERT_EQ(d.Answers().size(), 30u);
  EXPECT_EQ(d.Answers()[0], "1.3.1");
}

TEST_F(VoucherTest, AnswersAreComparedAsText) {
  // The file is replaced before Make, because Init is what reads it. Page one expects "1234.5", so
  // "1234.50" counts as wrong although the amount is equal.
  files.Write("material/CP/a_1.txt", "1234.5\r\n1234.5\r\n0.40\r\n");
  struct Case {
    std::string typed;
    int correct, wrong;
  } cases[] = {{"1234.50", 0, 1}, {"1234.5", 1, 0}, {"0.4", 0, 1}};
  for (const Case& c : cases) {
    // A new drill for each case starts the counters from zero.
    Make();
    drill->StartDrill();
    Answer(c.typed);
    EXPECT_EQ(drill->Stats().Correct, c.correct) << c.typed;
    EXPECT_EQ(drill->Stats().Wrong, c.wrong) << c.typed;
    EXPECT_EQ(page.stats.Correct + page.stats.Wrong, 1);  // published
    // This is the block's page_count, not the number of lines in the answer file, which is 3.
    EXPECT_EQ(page.stats.MaterialChars, 20);
    EXPECT_EQ(drill->Typed(), "");
  }
}

TEST_F(VoucherTest, FifteenCharactersAtMostEveryKeyTellsThePage) {
  VoucherDrill& d = Make();
  d.StartDrill();
  // The first string is exactly 15 characters long and fills the limit. The "6" is then reported
  // to the page but not appended, and "x" is not a voucher key at all.
  for (char c : std::string("1234567890.2345") + "6x") d.TypeChar(c);
  EXPECT_EQ(d.Typed(), "1234567890.2345");
  EXPECT_EQ(page.typed, "1234567890.23456");  // the 16th digit too, the letter not
  d.Backspace();
  EXPECT_EQ(d.Typed(), "1234567890.234");
  // The remaining 14 characters are checked against "1.1.1" and count as wrong. Checking also
  // clears the typed text, which is why the next Enter finds nothing.
  d.Enter();
  EXPECT_EQ(d.Stats().Wrong, 1);
  d.Enter();  // nothing typed: nothing checked
  EXPECT_EQ(d.Stats().Wrong, 1);
}

TEST_F(VoucherTest, PagesWrapAfterTheLastAndStatusShowsThem) {
  // Index 28 is shown as page 29 and item 1 as 2. With 30 answers, index 29 is the last page and
  // index 0 follows it.
  VoucherDrill& d = Make(28, 1);
  d.StartDrill();
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    // The status is taken before the answer is given, so the first one shows 0 completed.
    shown.push_back(Status());
    Answer(d.Answers()[static_cast<size_t>(d.CurrentPage())]);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"当前题目：29页2条，已完成/总题数：0/20",
                                             "当前题目：30页2条，已完成/总题数：1/20",
                                             "当前题目：1页2条，已完成/总题数：2/20",
                                             "当前题目：2页2条，已完成/总题数：3/20"}));
  EXPECT_EQ(d.Stats().Correct, 4);
}

TEST_F(VoucherTest, BeforeStartTheBoxSaysPressF2AndNothingCounts) {
  VoucherDrill& d = Make();
  // The key is dropped because the run has not started. The status line then has blanks in place
  // of the page, the item and the counts.
  d.TypeChar('5');
  EXPECT_EQ(Status(), "当前题目：      ，已完成/总题数：");
  EXPECT_EQ(GbkToUtf8(d.StartHint()), "按 F2 开始");
  EXPECT_EQ(d.ShownTyped(), "");
  Seconds(d, 3);
  EXPECT_EQ(d.Stats().TotalTime, 0);
  d.Enter();
  EXPECT_EQ(d.Stats().Wrong, 0);
  EXPECT_TRUE(page.typed.empty());  // the page was not started either
  d.StartDrill();
  EXPECT_EQ(d.StartHint(), "");
  Answer("9");
  EXPECT_EQ(d.Stats().Wrong, 1);
  // TotalTime is in milliseconds. The three seconds that passed before the start are not part of
  // it.
  Seconds(d, 2);
  EXPECT_EQ(page.stats.TotalTime, 2000);
}

TEST_F(VoucherTest, PageCountStopsAfterTheLastAnswerRightOrWrong) {
  VoucherDrill& d = Make(0, 0, 20);
  d.StartDrill();
  // Even turns give the right answer and odd turns "9", so 19 turns make 10 right and 9 wrong. The
  // twentieth answer ends the run although it is wrong, since both kinds count towards page_count.
  for (int i = 0; i < 19; ++i) Answer(i % 2 ? "9" : d.Answers()[static_cast<size_t>(d.CurrentPage())]);
  EXPECT_EQ(page.stops, 0);
  Answer("9");
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(page.calls.back(), "stop");  // not quiet: the result dialog shows
  EXPECT_EQ(page.stats.Correct + page.stats.Wrong, 20);
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  EXPECT_FALSE(view.clock_on);
  Answer("9");  // the run is complete: nothing more counts, no second stop
  EXPECT_EQ(d.Stats().Wrong + d.Stats().Correct, 20);
  EXPECT_EQ(page.stops, 1);
}

TEST_F(VoucherTest, RandomStartAndAStartPastTheLastPageWraps) {
  VoucherSettings block;
  // The page takes the first value and the item the second, so the order of the two draws in
  // SetSettings matters here.
  random.values = {257, 13};  // page 257 % 100, item 13 % 5
  VoucherDrill d(page, prompter, clock, random, Utf8ToGbk(files.Path()));
  d.SetSettings(block);
  EXPECT_EQ(d.Settings().start_page, 57);
  EXPECT_EQ(d.Settings().start_item, 3);
  d.Init();
  // The settings keep start page 57. Only the position is brought into the 30 answers, 57 % 30 =
  // 27, when the run starts.
  d.StartDrill();
  EXPECT_EQ(d.CurrentPage(), 57 % 30);
  EXPECT_EQ(d.Answers()[0], "1.4.1");
}

TEST_F(VoucherTest, NewBookAndNoToRestartLeavesItStoppedWithThatBook) {
  VoucherDrill& d = Make();
  d.StartDrill();
  Answer("1");
  // The copied block has its random flag off, from Make, so start_item 4 survives SetSettings and
  // selects the files ending in 5.
  VoucherSettings block = d.Settings();
  block.start_item = 4;
  // The reply has to be set up before the call, because ApplySettingsBlock asks about the restart
  // before it returns.
  No();
  d.ApplySettingsBlock(block, 1);
  // StartDrill called directly does not make the page record a restart, so the stop is the only
  // call.
  EXPECT_EQ(page.calls, (std::vector<std::string>{"stop"}));
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  EXPECT_EQ(d.BookIndex(), 1);
  EXPECT_EQ(d.Answers()[0], "2.5.1");
  Yes();
  d.ApplySettingsBlock(block, 0);
  EXPECT_EQ(d.State(), DrillState::kRunning);
  EXPECT_EQ(d.Answers()[0], "1.5.1");
}

TEST_F(VoucherTest, ABookRowThatDoesNotExistKeepsTheAnswers) {
  VoucherDrill& d = Make();
  // Row 9 is outside the two-row table. The block passed in is a reference to the drill's own
  // settings, so SetSettings has to cope with copying a block onto itself.
  d.ApplySettingsBlock(d.Settings(), 9);
  EXPECT_EQ(d.Answers()[0], "1.1.1");
}

TEST_F(VoucherTest, WithoutAnswersTheDrillDoesNotStart) {
  // The row is valid but no file starts with none_, so the book exists without answers and
  // StartDrill leaves the drill idle.
  files.Write("material/CP/info.txt", "x,y,none_,\r\n");
  VoucherDrill& d = Make();
  EXPECT_TRUE(d.Answers().empty());
  d.StartDrill();
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  Answer("1");
  EXPECT_EQ(d.Stats().Correct + d.Stats().Wrong, 0);
}

// Commas go into the whole part only, counted from its right end: 1234567.5 gives 1,234,567.5.
// Text that is not a plain amount, such as "12a4.00" or "1.2.3", comes back unchanged.
TEST(VoucherBookPrint, AmountsAreGroupedInThrees) {
  struct Case {
    const char* answer;
    const char* printed;
  } cases[] = {{"7.03", "7.03"},         {"832.97", "832.97"},   {"1234.50", "1,234.50"},
               {"1234567.5", "1,234,567.5"}, {"123456", "123,456"}, {"12a4.00", "12a4.00"},
               {"1.2.3", "1.2.3"},       {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(VoucherPrintedAmount(c.answer), c.printed) << c.answer;
}

TEST_F(VoucherTest, PrintedBookHasAPagePerAnswerLine) {
  // Items 1, 2 and 4 keep their 10 lines, item 3 has none and item 5 gets 12, so the book has 12
  // pages. Pages are indexed by page, then item, both from 0, and an item whose file has run out
  // leaves an empty cell.
  files.Write("material/CP/b_3.txt", "");  // an empty item leaves blanks
  files.Write("material/CP/b_5.txt", "1.00\r\n2.00\r\n3.00\r\n4.00\r\n5.00\r\n6.00\r\n7.00\r\n8.00\r\n"
                                     "9.00\r\n10.00\r\n11.00\r\n12.00\r\n");
  PrintedVoucherBook book;
  ASSERT_TRUE(ReadPrintedVoucherBook(Utf8ToGbk(files.Path()), 1, &book));
  EXPECT_EQ(GbkToUtf8(book.book.book_name), "乙");
  ASSERT_EQ(book.pages.size(), 12u);  // the longest item file
  EXPECT_EQ(book.pages[0][0], "2.1.1");
  EXPECT_EQ(book.pages[0][2], "");
  EXPECT_EQ(book.pages[11][4], "12.00");
  EXPECT_EQ(book.pages[11][0], "");
  // Row 2 does not exist, because the two-field row of info.txt was dropped in parsing.
  EXPECT_FALSE(ReadPrintedVoucherBook(Utf8ToGbk(files.Path()), 2, &book));
}

}  // namespace
}  // namespace quillmoor::testing
