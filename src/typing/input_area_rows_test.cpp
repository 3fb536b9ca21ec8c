#include <gtest/gtest.h>

#include <algorithm>

#include "typing/input_area.h"
#include "typing/typing_test_util.h"

namespace quillmoor {
namespace {

using testing::AreaOptions;
using testing::CellText;
using testing::TestArea;

// Records as "a1 b4": character and status.
std::string RecordsText(const std::vector<RowRecord>& records) {
  std::string out;
  for (const RowRecord& r : records) {
    if (!out.empty()) out += " ";
    out += CellText(r.cell) + std::to_string(static_cast<int>(r.status));
  }
  return out;
}

// Material "ab " / "cd" (width 40); "ax" typed: a finished, x an error.
TEST(AreaRowsTest, ContentsAndColoursPerLayoutType) {
  struct Case {
    int layout_type;
    bool compare;
    const char* material_row0;
    const char* typed_row0;
    const char* material_row1;
    const char* typed_row1;
    int caret;  // column in row 0
  } cases[] = {
      {0, true, "a1 b4 SP0", "a1 x4", "c0 d0", "", 2},
      {1, true, "a1 b4 SP0", "a1 x4", "c0 d0", "", 2},
      {2, true, "a1 b4 SP0", "a1 x4", "c0 d0", "", 2},
      {6, true, "a1 b4 SP0", "a1 x4", "c0 d0", "", 2},
      // The material inside the typed row, coloured there; the caret after the typed part.
      {4, true, "", "a1 b4 SP0", "", "c0 d0", 2},
      {5, true, "", "a1 x4", "", "", 2},
      {7, true, "", "a1 x4", "", "", 2},
      // Free input colours nothing.
      {0, false, "a0 b0 SP0", "a0 x0", "c0 d0", "", 2},
  };
  for (const Case& c : cases) {
    AreaOptions o;
    o.width = 40;
    o.layout_type = c.layout_type;
    o.compare = c.compare;
    TestArea t("ab cd", o);
    t.Type("ax");
    EXPECT_EQ(RecordsText(t.area.Row(0).material), c.material_row0) << c.layout_type;
    EXPECT_EQ(RecordsText(t.area.Row(0).typed), c.typed_row0) << c.layout_type;
    EXPECT_EQ(RecordsText(t.area.Row(1).material), c.material_row1) << c.layout_type;
    EXPECT_EQ(RecordsText(t.area.Row(1).typed), c.typed_row1) << c.layout_type;
    EXPECT_EQ(t.area.CaretColumn(), c.caret) << c.layout_type;
    auto last_caret = std::find_if(t.display.calls.rbegin(), t.display.calls.rend(),
                                   [](const std::string& call) { return call.rfind("caret", 0) == 0; });
    ASSERT_NE(last_caret, t.display.calls.rend());
    EXPECT_EQ(*last_caret, "caret 0 2") << c.layout_type;
  }
}

TEST(AreaRowsTest, BackspaceClearsTheColour) {
  TestArea t("abc");
  t.Type("ax\b");
  EXPECT_EQ(RecordsText(t.area.Row(0).material), "a1 b0 c0");
  EXPECT_EQ(RecordsText(t.area.Row(0).typed), "a1");
}

// Scroll mode 0: a move inside the page refreshes only the old line's row;
// a move to the next page refreshes every row.
TEST(AreaRowsTest, ByPageRefreshesOnlyWhatChanged) {
  AreaOptions o;
  o.width = 24;  // one character per line
  o.rows = 3;
  TestArea t("一二三四五", o);
  t.display.calls.clear();
  t.Type("一");
  int refreshes = std::count_if(t.display.calls.begin(), t.display.calls.end(),
                                [](const std::string& c) { return c.rfind("refresh", 0) == 0; });
  EXPECT_EQ(refreshes, 1);
  EXPECT_NE(std::find(t.display.calls.begin(), t.display.calls.end(), "focus 1"),
            t.display.calls.end());
  t.Type("二");
  t.display.calls.clear();
  t.Type("三");  // line 3 is on the next page
  refreshes = std::count_if(t.display.calls.begin(), t.display.calls.end(),
                            [](const std::string& c) { return c.rfind("refresh", 0) == 0; });
  EXPECT_EQ(refreshes, 3);
  EXPECT_EQ(t.area.Row(0).line, 3);
  EXPECT_EQ(t.area.Row(1).line, 4);
  EXPECT_EQ(t.area.Row(2).line, -1);
  EXPECT_TRUE(t.area.Row(2).material.empty());
}

// With a single typed row (layout type 3) the typing position moves through
// every line in every scroll mode.
TEST(AreaRowsTest, SingleRowFollowsTheCurrentLine) {
  for (int mode : {0, 1, 2, 3, 5}) {
    AreaOptions o;
    o.width = 24;
    o.layout_type = 3;
    o.rows = 1;
    o.scroll_mode = mode;
    TestArea t("一二三四", o);
    t.Type("一二三四");
    EXPECT_EQ(t.results.text, "一+1 二+1 三+1 四+1") << mode;
    EXPECT_EQ(t.area.CurrentLine(), 3) << mode;
    EXPECT_EQ(t.area.Row(0).line, 3) << mode;
  }
}

TEST(AreaRowsTest, SynchronousScrollingKeepsAnEmptyRow) {
  AreaOptions o;
  o.width = 24;
  o.rows = 8;
  o.scroll_mode = 1;
  std::string material;
  for (int i = 0; i < 20; ++i) material += "中";
  TestArea u(material, o);
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "中";
  u.Type(keys);
  ASSERT_EQ(u.area.CurrentLine(), 10);
  std::vector<int> shown;
  for (int s = 0; s < 8; ++s) shown.push_back(u.area.Row(s).line);
  EXPECT_EQ(shown, (std::vector<int>{8, 9, 10, 11, 12, 13, -1, 7}));
  EXPECT_EQ(RecordsText(u.area.Row(7).typed), "中1");
  EXPECT_EQ(RecordsText(u.area.Row(7).material), "中1");
}

}  // namespace
}  // namespace quillmoor
