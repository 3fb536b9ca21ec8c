/*
 * Creates the schema in a fresh database file for each fixture test and checks the guarantees the
 * program's SQL leans on. Those are the refusal of duplicate and missing keys, insert and update
 * pairs that end in one row, fixed statements that are accepted, and a second creation that loses
 * nothing. Most results are read through a helper that returns the first cell as raw bytes, so
 * numbers are often cast to text in the query.
 */
#include "store/schema.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder path is converted to GBK before it is used both to create the file and in the
    // connection string.
    path_ = Utf8ToGbk(dir_.Path() + "quillmoor.db");
    ASSERT_EQ(CreateDatabaseFile(path_), 1);
    ASSERT_EQ(db_.Open("Provider=SQLite;Data Source=" + path_), 1);
    ASSERT_EQ(CreateSchema(db_), 1);
  }

  // Gives the first cell of the first row. No row and a failed query both give "(no row)", while a
  // NULL cell gives an empty string, so the two cases stay distinct.
  std::string Cell(std::string_view query, const DbParams& params = {}) {
    DataSet set;
    if (db_.Select(query, params, &set) < 1) return "(no row)";
    return std::string(set.CellAt(0, 0)->View());
  }

  // Members are destroyed in reverse order, so the connection goes before the folder that holds
  // its file.
  TempFolder dir_;
  std::string path_;
  DbConnection db_;
};

// The second insert of each pair must be refused: the program's write
// sequences insert first and rely on that refusal (or the lookup on one row).
TEST_F(SchemaTest, RefusesSecondRowWithTheSameKey) {
  struct Case {
    const char* insert;
    DbParams first, second;
  };
  // Each pair repeats the key and changes another column, so the key alone can be the reason for
  // the refusal.
  const Case cases[] = {
      {"INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES (?,?,?)", {"ann", 101, 5}, {"ann", 101, 9}},
      {"INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LastLoginTime],[LoginCount]) VALUES (?,?,?,1)",
       {"20060001", "ann", "2006-03-05 08:07:09"}, {"20060001", "bob", "2006-03-06 08:07:09"}},
      {"INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
       {101, Gbk("键盘"), "1"}, {101, Gbk("键盘"), "2"}},
      {"INSERT INTO [SysFunctions] ([FID],[Name]) VALUES (?,?)", {101, "a"}, {101, "b"}},
      {"INSERT INTO [ScoreInfo] ([ScoreId],[LoginId]) VALUES (?,?)", {7, "ann"}, {7, "bob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    EXPECT_EQ(db_.Execute(c.insert, c.first), 1);
    EXPECT_EQ(db_.Execute(c.insert, c.second), -1);
  }
  // The same user may stop in other functions, another user in the same one.
  EXPECT_EQ(db_.Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES ('ann',102,0)"), 1);
  EXPECT_EQ(db_.Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES ('bob',101,0)"), 1);
  // The parameter key is the pair of function and name, so function 101 may hold a second name.
  EXPECT_EQ(db_.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (101,'x','1')"), 1);
}

// A NULL key would dodge the uniqueness above.
TEST_F(SchemaTest, RefusesMissingKeys) {
  EXPECT_EQ(db_.Execute("INSERT INTO [UserFuncPos] ([FuncId],[Pos]) VALUES (101,5)"), -1);
  EXPECT_EQ(db_.Execute("INSERT INTO [LoginHistory] ([LoginId],[LoginCount]) VALUES ('ann',1)"), -1);
  EXPECT_EQ(db_.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamValue]) VALUES (101,'1')"), -1);
}

// Runs both orders the program uses, insert then update and update then insert, and ignores the
// single results because one statement of a pair is expected to fail or match nothing.
TEST_F(SchemaTest, InsertThenUpdateSequencesKeepOneRow) {
  for (int pos : {5, 9, 12}) {
    // The insert succeeds for 5 and is refused for 9 and 12, where the update alone moves the
    // position. The quote in the name would break the statement if the value were pasted into the
    // text.
    db_.Execute("INSERT INTO [UserFuncPos] ([UserId],[FuncId],[Pos]) VALUES (?,?,?)", {"o'neil", 101, pos});
    db_.Execute("UPDATE [UserFuncPos] SET [Pos]=? WHERE [UserId]=? AND [FuncId]=?", {pos, "o'neil", 101});
  }
  // An uncast integer cell comes back as its four bytes, lowest first, so a count of 1 is 01 00 00
  // 00.
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM [UserFuncPos]"), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(Cell("SELECT CAST([Pos] AS TEXT) FROM [UserFuncPos] WHERE [UserId]=?", {"o'neil"}), "12");

  for (const char* name : {"ann", "bob", "cy"}) {
    // In the first round this matches no row and the insert below starts the count at 1. The next
    // two rounds raise it to 2 and 3, and their inserts are refused, which leaves "cy" as the last
    // name.
    db_.Execute("UPDATE [LoginHistory] SET [LoginId]=?,[LastLoginTime]=?,[LoginCount]=[LoginCount]+1 "
                "WHERE [LoginCode]=?",
                {name, "2006-03-05 08:07:09", "20060001"});
    db_.Execute("INSERT INTO [LoginHistory] ([LoginCode],[LoginId],[LastLoginTime],[LoginCount]) VALUES (?,?,?,1)",
                {"20060001", name, "2006-03-05 08:07:09"});
  }
  EXPECT_EQ(Cell("SELECT CAST(COUNT(*) AS TEXT) || ' ' || MAX([LoginId]) || ' ' || MAX([LoginCount]) "
                 "FROM [LoginHistory]"),
            "1 cy 3");
}

// Every statement the program runs with fixed text is accepted as written,
// and date-time columns keep text.
TEST_F(SchemaTest, AcceptsTheProgramsStatements) {
  const char* kColumns =
      "SELECT [FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode],[SubMode],[Param],[Introduction] "
      "FROM [SysFunctions] ";
  DataSet set;
  EXPECT_EQ(db_.Select(std::string(kColumns) + "WHERE [FID]=1", &set, 0, -1, 0), 0);
  DataSet children;
  EXPECT_EQ(db_.Select(std::string(kColumns) + "WHERE [ParentId]=1 AND MainMode<>2 ORDER BY [FID]", &children, 0,
                       -1, 0),
            0);
  EXPECT_EQ(children.ColumnCount(), 10);
  // Column 9 is Introduction, declared VARCHAR(79); the length comes from the declaration even
  // though the result has no rows.
  EXPECT_EQ(children.ColumnLength(9), 79);
  DataSet all;
  EXPECT_EQ(db_.Select(std::string(kColumns) + "WHERE MainMode<>0 ORDER BY FID", &all, 0, -1, 0), 0);
  DataSet params;
  EXPECT_EQ(db_.Select("SELECT ParamName,ParamValue FROM FunctionParams WHERE FuncId=101", &params, 0, -1, 0), 0);
  DataSet logins;
  EXPECT_EQ(db_.Select("SELECT LoginCode,LoginId FROM [LoginHistory]", &logins, 0, -1, 0), 0);
  EXPECT_EQ(Cell("SELECT MAX(ScoreId) FROM ScoreInfo"), "");  // empty table: a null cell

  EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo WHERE ScoreId=0"), 1);
  // No column list is given, so the fourteen values must follow the order of the columns in the
  // CREATE TABLE statement.
  EXPECT_EQ(db_.Execute("INSERT INTO [ScoreInfo] VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        {0, "ann", 101, "n", "s", "2006-03-05 08:07:09", "2006-03-05 08:12:09", 10, 1, 2, 15, 0,
                         300000, ""}),
            1);
  EXPECT_EQ(Cell("SELECT typeof([StartTime]) || typeof([EndingTime]) || typeof([TotalTime]) FROM [ScoreInfo]"),
            "texttextinteger");
}

// Creating the schema again adds nothing and keeps every row.
TEST_F(SchemaTest, SecondCreationKeepsRows) {
  ASSERT_EQ(db_.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId]) VALUES (3,'ann')"), 1);
  EXPECT_EQ(CreateSchema(db_), 1);
  EXPECT_EQ(Cell("SELECT [LoginId] FROM [ScoreInfo] WHERE [ScoreId]=3"), "ann");
  // The six are SysFunctions, FunctionParams, UserFuncPos, ScoreInfo, KeyStats and LoginHistory; a
  // new table in the schema changes this number.
  EXPECT_EQ(Cell("SELECT CAST(COUNT(*) AS TEXT) FROM sqlite_master WHERE type='table'"), "6");
}

// With no open database CreateSchema must return -1 instead of reporting a schema that is not
// there.
TEST(SchemaWithoutDatabase, ReportsFailure) {
  DbConnection closed;
  EXPECT_EQ(CreateSchema(closed), -1);
}

}  // namespace
}  // namespace quillmoor
