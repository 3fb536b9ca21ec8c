/*
 * Drives the radicals drill through key presses and clock ticks, with fakes for page, view,
 * prompter and clock, and checks its counters, paging, hint and cells. Most cases start a fixed
 * sequence so that each expected value can be worked out by hand. Others let the drill build its
 * sequence from zones or take the material of a server-driven page. The fixture's small key table
 * and its page size of 20 underlie the numbers used throughout.
 */
#include "keyboard/radicals_drill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_prompter.h"
#include "keyboard/key_tables.h"
#include "keyboard/keyboard_model.h"
#include "keyboard/radicals_test_util.h"
#include "platform/fake_clock.h"
#include "platform/gbk.h"
#include "platform/random.h"

namespace quillmoor {
namespace {

class RadicalsDrillTest : public ::testing::Test {
 protected:
  // The names are added out of order and in mixed case, so lookups work only if the table folds
  // and sorts them. Page size 20 means the 21st key is the first to need a page turn.
  RadicalsDrillTest() : drill(page, view, prompter, clock, random) {
    RadicalKeyTable keys;
    keys.Add("h01-目.bmp", 0);
    keys.Add("G01-王.bmp", 1);
    keys.Add("Q01-金.bmp", -1);  // its file gave no picture
    keys.Add("a01-工.bmp", 2);
    drill.SetKeys(keys);
    drill.SetPerPage(20);
  }

  // Letters go through Press, so they are filtered and counted like real keys. They must be upper
  // case, as the drill does not take a lower-case code for a letter.
  void Type(const std::string& letters) {
    for (char c : letters) drill.Press(c, false);
  }
  static std::string Repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
  }

  FakeDrillPage page;
  FakeDrillView view;
  ScriptedPrompter prompter;
  FakeClock clock;
  Random random;
  // The drill holds references to the members above, so it is declared last: it is built after
  // them and destroyed before them.
  RadicalsDrill drill;
};

TEST_F(RadicalsDrillTest, KeyTableIsUpperCasedAndSorted) {
  std::vector<std::string> keys;
  for (const RadicalKeyRow& row : drill.Keys().Rows()) keys.push_back(row.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"A01", "G01", "H01", "Q01"}));
  ASSERT_NE(drill.Keys().Find("G01"), nullptr);
  EXPECT_EQ(drill.Keys().Find("G01")->picture, 1);
  EXPECT_EQ(drill.Keys().Find("G02"), nullptr);

  RadicalKeyTable full;
  // The 333 allowed rows all go in, and the next Add must report false and leave the size
  // unchanged.
  for (int i = 0; i < RadicalKeyTable::kMaxRadicals; ++i) EXPECT_TRUE(full.Add("G" + std::to_string(i), i));
  EXPECT_FALSE(full.Add("H01", 0));
  EXPECT_EQ(static_cast<int>(full.Rows().size()), RadicalKeyTable::kMaxRadicals);
}

TEST_F(RadicalsDrillTest, AFullPageWaitsForEnterAndBackspaceGoesBackBeforeDeleting) {
  drill.StartWithSequence(Repeat("G01", 25));
  ASSERT_EQ(drill.PerPage(), 20);
  Type(std::string(20, 'G'));
  Type("G");  // refused: the page is full
  EXPECT_EQ(drill.Typed().size(), 20u);
  EXPECT_EQ(drill.Stats().Correct, 20);
  // A refused letter still refreshes the hint, which names the first key of the next page.
  EXPECT_EQ(drill.Hint(), "G");
  EXPECT_TRUE(drill.WaitsForPageTurn());  // the window says to press Enter

  drill.Press(kDrillEnter, false);
  EXPECT_EQ(drill.PageIndex(), 1);
  EXPECT_FALSE(drill.WaitsForPageTurn());
  drill.Press(kDrillEnter, false);  // turning once is all
  EXPECT_EQ(drill.PageIndex(), 1);

  drill.Press(kDrillBackspace, false);  // back to the full page, nothing deleted
  EXPECT_EQ(drill.PageIndex(), 0);
  EXPECT_EQ(drill.Typed().size(), 20u);
  drill.Press(kDrillBackspace, false);  // now the 20th letter goes
  EXPECT_EQ(drill.Typed().size(), 19u);
  // Positions count from 0, so 19 remaining letters leave the last typed key at 18.
  EXPECT_EQ(drill.Position(), 18);
  EXPECT_EQ(drill.Stats().Correct, 19);
  EXPECT_EQ(page.published.Correct, 19);

  Type("GG");  // the 20th again, then a full page refuses the 21st
  drill.Press(kDrillEnter, false);
  // Keys 20 to 24 fill the rest of the sequence, ending on a page that is only partly used.
  Type("GGGGG");
  EXPECT_EQ(drill.Typed().size(), 25u);
  Type("G");  // everything typed
  EXPECT_EQ(drill.Typed().size(), 25u);
  EXPECT_EQ(drill.Hint(), "");
  EXPECT_FALSE(drill.WaitsForPageTurn());            // nothing left to turn to
  EXPECT_TRUE(drill.FilterKey(kDrillEnter, false));  // Enter consumed at the end
}

TEST_F(RadicalsDrillTest, BackspaceTakesBackFromTheCounterTheLetterWentTo) {
  drill.StartWithSequence("G01H01A01");
  // The second G answers H01 and is wrong. Deleting in reverse order must therefore lower Wrong
  // first and Correct second.
  Type("GG");
  EXPECT_EQ(drill.Stats().Correct, 1);
  EXPECT_EQ(drill.Stats().Wrong, 1);
  EXPECT_EQ(drill.Hint(), "A");
  drill.Press(kDrillBackspace, false);
  EXPECT_EQ(drill.Stats().Correct, 1);
  EXPECT_EQ(drill.Stats().Wrong, 0);
  drill.Press(kDrillBackspace, false);
  EXPECT_EQ(drill.Stats().Correct, 0);
  drill.Press(kDrillBackspace, false);  // nothing left to delete
  EXPECT_EQ(drill.Position(), -1);
  // The filter counts a key before the drill acts on it, so the third Backspace is included though
  // it deletes nothing: 2 letters and 3 Backspaces make 5 keys.
  EXPECT_EQ(drill.Stats().Backspace, 3);
  EXPECT_EQ(drill.Stats().KeyCount, 5);
  EXPECT_EQ(page.published.MaterialChars, 0);
  // Every key of a running drill reached the page as typed with delta 0.
  EXPECT_EQ(page.typed_codes, (std::vector<uint16_t>{'G', 'G', 8, 8, 8}));
}

TEST_F(RadicalsDrillTest, ClockStopsAtTheLimitAndPausingStopsItButNotTheLetters) {
  // With a limit of 3 seconds the run must end on the third counted tick, whatever ticks arrive
  // during the pause.
  page.limit = 3;
  drill.StartWithSequence("G01H01A01G01");
  EXPECT_FALSE(drill.Stats().StartTime.empty());
  drill.OnClock();
  drill.Press(kDrillF4, false);  // pause
  EXPECT_EQ(drill.State(), DrillState::kPaused);
  EXPECT_FALSE(view.clock_running);
  drill.OnClock();  // a stopped clock does not count
  // G and H are right answers to the first two keys, and they score even though the drill is
  // paused.
  Type("GH");
  EXPECT_EQ(drill.Stats().Correct, 2);
  EXPECT_TRUE(page.typed_codes.empty());  // a paused drill does not start the page
  drill.Press(kDrillF4, false);
  EXPECT_EQ(page.pause_toggles, 2);

  drill.OnClock();
  // One tick before the pause and one after it make 2000 ms; the tick in between adds nothing.
  EXPECT_EQ(drill.Stats().TotalTime, 2000);
  EXPECT_TRUE(page.stops.empty());
  drill.OnClock();
  EXPECT_EQ(drill.Stats().TotalTime, 3000);
  // Reaching the limit ends the run once. The later tick and letter must leave time and score as
  // they were.
  EXPECT_EQ(page.stops, (std::vector<bool>{false}));
  EXPECT_EQ(drill.State(), DrillState::kStopped);
  EXPECT_EQ(drill.Hint(), "");
  drill.OnClock();
  Type("A");
  EXPECT_EQ(drill.Stats().TotalTime, 3000);
  EXPECT_EQ(drill.Stats().Correct, 2);
}

TEST_F(RadicalsDrillTest, SequenceComesFromTheSelectedZonesOrTheServersMaterial) {
  drill.SetZones(1 << 0);  // G F D S A
  EXPECT_EQ(page.restarts, 1);
  ASSERT_EQ(drill.Total(), RadicalsDrill::kGeneratedKeys);
  bool saw_g = false, saw_a = false;
  for (int i = 0; i < drill.Total(); ++i) {
    const char letter = drill.Sequence()[static_cast<size_t>(i) * 3];
    // The zone has five letters, but the fixture has pictures for G and A alone, so only their
    // keys can be drawn.
    ASSERT_TRUE(letter == 'G' || letter == 'A');
    saw_g = saw_g || letter == 'G';
    saw_a = saw_a || letter == 'A';
  }
  // With two candidates and 12000 draws, both letters are expected to turn up.
  EXPECT_TRUE(saw_g && saw_a);

  drill.SetZones(1 << 4);  // X C V B N: no picture here
  // Without a matching key the sequence is empty, so the next letter is refused and the hint stays
  // blank.
  EXPECT_EQ(drill.Total(), 0);
  Type("X");
  EXPECT_TRUE(drill.Typed().empty());
  EXPECT_EQ(drill.Hint(), "");

  page.server = true;
  // The last two bytes do not fill a key: they stay in the sequence but are left out of the total.
  page.material = "Q01G01Z9";
  drill.Start();
  EXPECT_EQ(drill.Sequence(), page.material);
  EXPECT_EQ(drill.Total(), 2);
}

TEST_F(RadicalsDrillTest, FunctionKeysActOnBothPageAndDrill) {
  drill.StartWithSequence("G01H01");
  // The answers serve the first F2, the second F2 and F10, in that order.
  prompter.answers = {Prompter::Answer::kNo, Prompter::Answer::kYes, Prompter::Answer::kYes};
  EXPECT_FALSE(drill.FilterKey(kDrillF2, false));  // No: both resume
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  // One toggle pauses the page for the question and the other resumes it after No.
  EXPECT_EQ(page.pause_toggles, 2);
  EXPECT_EQ(prompter.asked.back(), Gbk("是否要重新开始？"));
  Type("G");
  EXPECT_TRUE(drill.FilterKey(kDrillF2, true));  // Yes, as a system key too: a fresh run
  EXPECT_EQ(page.restarts, 1);
  // The G typed just before is gone, which shows that Yes began a new run and did not merely
  // resume the old one.
  EXPECT_EQ(drill.Position(), -1);
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  EXPECT_TRUE(drill.FilterKey(kDrillF10, false));
  EXPECT_EQ(prompter.asked.back(), Gbk("是否要结束本次练习？"));
  EXPECT_EQ(page.stops, (std::vector<bool>{false}));
  EXPECT_EQ(drill.State(), DrillState::kStopped);
  EXPECT_TRUE(drill.FilterKey(kDrillF5, false));
  EXPECT_TRUE(drill.FilterKey(kDrillEscape, false));
  EXPECT_EQ(page.flips, 1);
  EXPECT_EQ(page.leaves, 1);
}

TEST_F(RadicalsDrillTest, ServerDrivenPracticeKeepsOnlyThePageTurnAndTheCounting) {
  page.server = true;
  // 21 keys are one more than a page holds, so the page can fill and still have something to turn
  // to.
  page.material = Repeat("G01", 21);
  drill.Start();
  for (int key : {kDrillEscape, kDrillF2, kDrillF4, kDrillF5, kDrillF10})
    EXPECT_FALSE(drill.FilterKey(key, false));
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(page.pause_toggles + page.flips + page.leaves, 0);
  EXPECT_EQ(drill.State(), DrillState::kRunning);
  // Function keys stay out of the count even when the filter lets them through.
  EXPECT_EQ(drill.Stats().KeyCount, 0);
  Type(std::string(20, 'G'));
  drill.Press(kDrillEnter, false);
  EXPECT_EQ(drill.PageIndex(), 1);
  EXPECT_EQ(drill.Stats().KeyCount, 20);  // Enter is not counted
}

TEST_F(RadicalsDrillTest, CellsShowTheirPicturesPageByPage) {
  drill.StartWithSequence("G01Q01H01" + Repeat("A01", 20));
  // G answers G01 and is right; W answers Q01 and is wrong. That gives one finished cell, one
  // error cell and untyped cells after them.
  Type("GW");
  std::vector<RadicalCell> cells = drill.VisibleCells(10);
  ASSERT_EQ(cells.size(), 20u);
  EXPECT_EQ(cells[0].picture, 1);
  EXPECT_EQ(cells[0].look, RadicalLook::kFinished);
  EXPECT_TRUE(cells[0].typed);
  EXPECT_EQ(cells[1].picture, -1);  // a key without a picture: an empty cell
  EXPECT_EQ(cells[1].look, RadicalLook::kError);
  EXPECT_EQ(cells[2].picture, 0);
  EXPECT_FALSE(cells[2].typed);
  EXPECT_EQ(cells[2].x, 10 + 48);
  // Two keys are typed, so the caret stands at the left edge of the third cell, level with
  // cells[2].x.
  EXPECT_EQ(drill.CaretX(10), 10 + 48);

  // 2 + 18 letters fill the page. The first A answers H01 wrongly, but a wrong letter takes up a
  // cell just the same.
  Type(std::string(18, 'A'));
  drill.Press(kDrillEnter, false);
  cells = drill.VisibleCells(10);
  // The sequence has 3 + 20 = 23 keys, which leaves 3 for the second page.
  ASSERT_EQ(cells.size(), 3u);  // keys 20..22
  EXPECT_EQ(cells[0].picture, 2);
  // Nothing is typed on the new page yet, so the caret is back at the margin.
  EXPECT_EQ(drill.CaretX(10), 10);
}

TEST_F(RadicalsDrillTest, TheWubiKeyboardBlinksTheNextKey) {
  KeyboardModel keyboard(KeyboardLayout::kWubi);
  drill.SetKeyboard(&keyboard);
  drill.StartWithSequence("H01G01");
  // Starting a run sets the hint at once, before a key is pressed.
  EXPECT_EQ(keyboard.CodeKeys(), (std::vector<int>{KeyIndexOf('H')}));
  Type("H");
  EXPECT_EQ(keyboard.CodeKeys(), (std::vector<int>{KeyIndexOf('G')}));
  drill.StopDrill();
  // Stopping must clear the blinking code as well as the highlighted key, since the keyboard keeps
  // them separately.
  EXPECT_TRUE(keyboard.CodeKeys().empty());
  EXPECT_EQ(keyboard.HighlightedKey(), -1);
}

}  // namespace
}  // namespace quillmoor
