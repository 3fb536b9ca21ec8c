/*
 * Exercises remembered logins and reading positions on a temporary database, mainly that repeated
 * writes end in one row and that a quote in a name or number is ordinary text. Each test creates
 * its own database, so the row counts start from nothing.
 */
#include "store/user_store.h"

#include <gtest/gtest.h>

#include "foundation/data_set.h"
#include "store/test_database.h"

namespace quillmoor {
namespace {

std::string Text(const DataSet& set, int row, int column) {
  ByteString text;
  set.GetText(row, column, &text);
  return std::string(text.View());
}

TEST(UserStore, RecordingOneContestNumberThreeTimesKeepsOneRow) {
  TestDatabase t;
  EXPECT_EQ(RecordLogin(*t.db, "2006001", "amy", "2006-03-05 08:00:00"), 1);
  EXPECT_EQ(RecordLogin(*t.db, "2006001", "bob", "2006-03-05 09:00:00"), 1);
  // The first call inserts the row with count 1 and the two later ones update it, which gives the
  // count of 3 and leaves the last name and time.
  EXPECT_EQ(RecordLogin(*t.db, "2006001", "O'Neil", "2006-03-05 10:00:00"), 1);

  DataSet set;
  ASSERT_EQ(t.db->Select("SELECT [LoginCode],[LoginId],[LastLoginTime],[LoginCount] FROM [LoginHistory]", &set,
                         0, -1, 0),
            1);
  EXPECT_EQ(Text(set, 0, 1), "O'Neil");
  EXPECT_EQ(Text(set, 0, 2), "2006-03-05 10:00:00");
  int count = 0;
  set.GetInt(0, 3, &count);
  EXPECT_EQ(count, 3);
}

TEST(UserStore, HistoryListsAndForgetsLogins) {
  TestDatabase t;
  // The quote sits in the contest number itself, because that is the value ForgetLogin has to
  // match below.
  RecordLogin(*t.db, "1'1", Gbk("张三"), "2006-03-05 08:00:00");
  RecordLogin(*t.db, "2", "b", "2006-03-05 08:00:00");
  DataSet set;
  ASSERT_EQ(ReadLoginHistory(*t.db, &set), 2);
  EXPECT_EQ(set.ColumnName(0), "LoginCode");

  EXPECT_EQ(ForgetLogin(*t.db, "1'1"), 1);
  DataSet after;
  ASSERT_EQ(ReadLoginHistory(*t.db, &after), 1);
  EXPECT_EQ(Text(after, 0, 0), "2");
  EXPECT_EQ(Text(after, 0, 1), "b");
}

TEST(UserStore, PositionIsStoredOncePerUserAndFunction) {
  TestDatabase t;
  const std::string user = "O'Neil";
  EXPECT_EQ(ReadPosition(*t.db, user, 2101), -1);
  EXPECT_EQ(StorePosition(*t.db, user, 2101, 120), 1);
  EXPECT_EQ(StorePosition(*t.db, user, 2101, 340), 1);
  EXPECT_EQ(StorePosition(*t.db, user, 2102, 7), 1);
  EXPECT_EQ(ReadPosition(*t.db, user, 2101), 340);
  EXPECT_EQ(ReadPosition(*t.db, user, 2102), 7);
  // "O" is what would remain of the name if it were cut at its quote; it must not find the
  // position stored for O'Neil.
  EXPECT_EQ(ReadPosition(*t.db, "O", 2101), -1);

  DataSet rows;
  // Three stores left two rows: 340 replaced 120 for function 2101, and 7 belongs to 2102.
  EXPECT_EQ(t.db->Select("SELECT [Pos] FROM [UserFuncPos]", &rows, 0, -1, 0), 2);
}

}  // namespace
}  // namespace quillmoor
