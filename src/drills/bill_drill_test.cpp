/*
 * Tests the bill drill by typing into it and reading back its counters, its edit text and what
 * reached the fixture's page. Two tests check the amount functions alone; the others build a drill
 * with Make, usually fix the bill with SetBill so that the right answer is known, and then send
 * keys. The page belongs to the fixture and not to the drill, so its stop count carries on when a
 * test makes a second drill.
 */
#include "drills/bill_drill.h"

#include "drills/drill_test_util.h"

namespace quillmoor::testing {
namespace {

TEST(BillAmounts, Normalising) {
  struct Case {
    const char* typed;
    bool decimals, decimal_point;
    const char* stored;
  } cases[] = {
      {"12345", true, false, "12345"},   // the point goes before the last two digits
      {"123.45", true, false, "12345"},  // a typed point is dropped
      {"12", true, false, "1200"},       // too short for a point
      {"123", false, false, "12300"},
      {"123", false, true, "12300"},
      {"123.40", true, true, "12340"},
      {"123.4", true, true, "123.4"},  // one decimal never matches
      {"12345", true, true, "1234500"},
      {"1.234", true, true, "1.234"},
  };
  // The second flag decides how bare digits are read: "12345" is 123.45 when the point is left out
  // by habit of the drill, but 12345.00 when the learner should have typed it.
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseAmount(c.typed, c.decimals, c.decimal_point), c.stored)
        << c.typed << " " << c.decimals << c.decimal_point;
  }
}

TEST(BillAmounts, StoredDigitsShownWithCents) {
  EXPECT_EQ(WithCents("12300"), "123.00");
  EXPECT_EQ(WithCents("100"), "1.00");
  EXPECT_EQ(WithCents("12"), "12");  // too short for cents
}

struct BillTest : ::testing::Test, DrillFixture {
  // Each call destroys the drill made before, so a reference returned earlier must not be used
  // again.
  BillDrill& Make(int type, BillSettings settings = {}) {
    drill = std::make_unique<BillDrill>(page, prompter, clock, random, type, settings);
    drill->SetView(&view);
    drill->StartDrill();
    return *drill;
  }
  // Types `keys` one character at a time, as the edit would report them.
  void Keys(const std::string& keys) {
    // Each key is added to the text the edit shows at that moment. An operator empties the edit,
    // so "1+2+" arrives as "1", "1+", "2", "2+".
    for (char c : keys) drill->EditChanged(drill->EditText() + c);
  }
  std::unique_ptr<BillDrill> drill;
};

TEST_F(BillTest, OneAmountByTheFlags) {
  struct Case {
    int unit_decimals, decimal_point;
    const char* amount;
    const char* keys;
    bool correct;
  } cases[] = {
      {1, 0, "12345", "12345+", true},   {1, 0, "12345", "123.45-", true},
      {1, 1, "12340", "123.4+", false},  {1, 1, "12340", "123.40*", true},
      {0, 1, "12300", "123/", true},     {0, 0, "12300", "123+", true},
      {1, 1, "12345", "12345+", false},
  };
  // "123.4+" fails because a point before a single decimal stays in the text, while "123.40*"
  // gives the stored "12340". The operators vary on purpose of coverage: any of the four ends an
  // amount.
  for (const Case& c : cases) {
    BillSettings s;
    s.unit_decimals = c.unit_decimals;
    s.decimal_point = c.decimal_point;
    Make(0, s);
    drill->SetBill({{c.amount}, {}});
    Keys(c.keys);
    EXPECT_EQ(drill->Stats().Correct, c.correct ? 1 : 0) << c.keys;
    EXPECT_EQ(drill->Stats().Wrong, c.correct ? 0 : 1) << c.keys;
    EXPECT_EQ(page.stats.Correct + page.stats.Wrong, 1);
    EXPECT_EQ(drill->EditText(), "");
    EXPECT_NE(drill->CurrentBill().amounts[0], "");  // a new bill
  }
}

TEST_F(BillTest, EditKeepsTwelveAmountCharacters) {
  BillDrill& d = Make(0);
  d.EditChanged("1a2b3");
  EXPECT_EQ(d.EditText(), "123");
  // Only the last kept character is reported to the page, not the whole text.
  EXPECT_EQ(page.typed, "3");
  d.EditChanged("123456789.123");
  EXPECT_EQ(d.EditText(), "123456789.12");  // the 13th character dropped
  EXPECT_EQ(d.Typed(), "123456789.12");
  d.EditChanged("xyz");
  EXPECT_EQ(d.EditText(), "");
  EXPECT_EQ(d.Stats().Correct + d.Stats().Wrong, 0);
}

TEST_F(BillTest, ListBillWalksEightAmountsThenANewBill) {
  BillDrill& d = Make(2);
  ASSERT_EQ(d.CurrentBill().amounts.size(), 8u);
  d.SetBill({{"100", "200", "300", "400", "500", "600", "700", "800"}, {}});
  // A single digit gets ".00" under either setting of the flags, so "1" matches "100" without the
  // test choosing any settings.
  for (int i = 1; i <= 7; ++i) Keys(std::to_string(i) + "+");
  EXPECT_EQ(d.Current(), 7);
  // "9" becomes "900" and misses "800", yet a wrong answer moves on just the same, and here it
  // finishes the bill.
  Keys("9+");
  EXPECT_EQ(d.Current(), 0);
  EXPECT_EQ(d.Stats().Correct, 7);
  EXPECT_EQ(d.Stats().Wrong, 1);
  EXPECT_NE(d.CurrentBill().amounts[0], "100");
}

TEST_F(BillTest, LineBillTakesTwoFactorsPerLine) {
  struct Case {
    int quantity_decimals, decimal_point;
    const char* keys;
    bool correct;
  } cases[] = {
      {0, 1, "123*45.50+", true},  {0, 0, "123*4550+", true},    {0, 1, "123*4550+", false},
      {1, 0, "123*4550+", false},  {1, 0, "12300*4550+", true},  {0, 1, "1.23*45.50+", false},
  };
  // unit_decimals keeps its default, which has to be on: only then does "4550" without a point
  // mean 45.50. With decimal_point set it means 4550.00, stored as "455000", and fails. With
  // quantity_decimals set "123" means 1.23 and misses "12300", while "12300" means 123.00 and
  // matches.
  for (const Case& c : cases) {
    BillSettings s;
    s.quantity_decimals = c.quantity_decimals;
    s.decimal_point = c.decimal_point;
    Make(4, s);
    // The second line keeps the bill unfinished after one answer, so Current can be seen at 1
    // instead of back at 0 on a new bill.
    drill->SetBill({{}, {{"12300", "4550"}, {"100", "100"}}});
    Keys(std::string(c.keys).substr(0, std::string(c.keys).find('*') + 1));
    EXPECT_EQ(drill->Stats().Correct + drill->Stats().Wrong, 0) << c.keys;  // the first factor counts nothing
    EXPECT_FALSE(drill->FirstFactor().empty());
    Keys(std::string(c.keys).substr(std::string(c.keys).find('*') + 1));
    EXPECT_EQ(drill->Stats().Correct, c.correct ? 1 : 0) << c.keys;
    EXPECT_EQ(drill->Current(), 1);
    EXPECT_EQ(drill->FirstFactor(), "");
  }
}

TEST_F(BillTest, GeneratedAmountsFollowTheSettings) {
  BillSettings s;
  s.digits = 7;
  s.unit_decimals = 1;
  s.quantity_decimals = 0;
  // The bills are random, so several are drawn to check the bounds.
  for (int round = 0; round < 20; ++round) {
    BillDrill& d = Make(5, s);
    const auto& lines = d.CurrentBill().lines;
    ASSERT_GE(lines.size(), 1u);
    ASSERT_LE(lines.size(), 5u);
    for (const BillLine& line : lines) {
      EXPECT_EQ(line.first.size(), 5u + 2);  // min(7, 5) digits, cents 00
      EXPECT_EQ(line.first.substr(5), "00");
      EXPECT_EQ(line.second.size(), 4u + 2);
      EXPECT_NE(line.second.substr(4), "00");  // 01-99
      EXPECT_NE(line.first[0], '0');
    }
  }
  BillDrill& one = Make(1, s);
  ASSERT_EQ(one.CurrentBill().amounts.size(), 1u);
  // The caps of 5 and 4 digits hold for line bills only; a single amount gets all 7 digits and 2
  // for the cents.
  EXPECT_EQ(one.CurrentBill().amounts[0].size(), 9u);
}

TEST_F(BillTest, StopRules) {
  BillSettings s;
  s.timing = 0;
  s.count = 10;
  BillDrill& d = Make(0, s);
  for (int i = 0; i < 9; ++i) Keys("1+");
  EXPECT_EQ(page.stops, 0);
  Keys("1+");
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(d.State(), DrillState::kNotStarted);
  // The keys still reach the edit, but without a run the operator enters nothing.
  Keys("1+");  // stopped: nothing counts
  EXPECT_EQ(d.Stats().Wrong, 10);

  s.timing = 1;
  s.seconds = 3;
  Make(0, s);
  Seconds(*drill, 2);
  // Still the stop of the first drill: 2000 ms are short of the 3000 needed, and the next second
  // reaches them exactly.
  EXPECT_EQ(page.stops, 1);
  Seconds(*drill, 1);
  EXPECT_EQ(page.stops, 2);
  EXPECT_EQ(page.stats.TotalTime, 3000);
}

TEST_F(BillTest, EnterAndPause) {
  BillSettings s;
  s.enter_operator = 0;
  BillDrill& d = Make(0, s);
  d.SetBill({{"100"}, {}});
  Keys("1");
  d.Enter();
  EXPECT_EQ(d.Typed(), "1");  // Enter is no operator here
  EXPECT_EQ(d.Stats().Correct, 0);
  // The edit now reports "+" alone, so the "1" typed before is discarded as well. That is why
  // typed text is empty at the pause below and the edit comes back empty after it.
  d.EditChanged("+");  // an operator with nothing before it is no answer
  EXPECT_EQ(d.Stats().Correct + d.Stats().Wrong, 0);
  d.FilterKey(HostKey::kF4);
  d.EditChanged("77");
  EXPECT_EQ(d.EditText(), "77");
  EXPECT_EQ(d.Typed(), "");
  d.FilterKey(HostKey::kF4);
  EXPECT_EQ(d.EditText(), "");  // the text from before the pause

  s.enter_operator = 1;
  Make(0, s);
  drill->SetBill({{"100"}, {}});
  Keys("1");
  drill->Enter();
  EXPECT_EQ(drill->Stats().Correct, 1);
  // The first Enter cleared the typed amount, so a repeated one has nothing to enter and counts no
  // second answer.
  drill->Enter();
  EXPECT_EQ(drill->Stats().Correct + drill->Stats().Wrong, 1);
}

}  // namespace
}  // namespace quillmoor::testing
