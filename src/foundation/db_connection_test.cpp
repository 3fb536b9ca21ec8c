/*
 * Exercises the connection against real SQLite files in a temporary folder, from opening and
 * refusal through value conversion, row limits and transactions to statement reuse and the
 * program-wide helpers. The fixture gives each test a fresh database with one ScoreInfo table,
 * open through db_. Results are read through a DataSet or, for a single value, through Cell, which
 * returns the raw bytes. Integers therefore appear as four bytes in host order, written here as
 * little-endian strings such as "\1\0\0\0".
 */
#include "foundation/db_connection.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/data_set.h"
#include "platform/gbk.h"
#include "platform/temp_folder.h"

namespace quillmoor {
namespace {

// The path goes in without quotes, so it must not hold a ';'.
std::string ConnectionTo(const std::string& path) { return "Provider=SQLite;Data Source=" + path; }

// A connection to a fresh database file holding one table of every kind of
// column the program reads.
class DbConnectionTest : public ::testing::Test {
 protected:
  // The file is created first because Open refuses one that does not exist. The ASSERT macros end
  // the setup at the first failure, and the test body is then not run.
  void SetUp() override {
    path_ = dir_.Path() + "quillmoor.db";
    ASSERT_EQ(CreateDatabaseFile(path_), 1);
    ASSERT_EQ(db_.Open(ConnectionTo(path_)), 1);
    ASSERT_EQ(db_.Execute("CREATE TABLE [ScoreInfo] ([ScoreId] INTEGER PRIMARY KEY, [LoginId] VARCHAR(50) NOT NULL, "
                          "[TotalTime] INTEGER, [Rate] REAL, [Memo] TEXT, [Picture] BLOB)"),
              1);
  }

  // The one cell of a one-row, one-column query.
  std::string Cell(std::string_view query) {
    DataSet set;
    // Any result other than exactly one row, -1 included, becomes a marker text, so the caller's
    // comparison fails visibly and no missing cell is dereferenced.
    if (db_.Select(query, &set, 0, -1, 0) != 1) return "(no row)";
    return std::string(set.CellAt(0, 0)->View());
  }

  // Members are destroyed in reverse order, so db_ closes its file before dir_ goes away; keep the
  // connection declared after the folder.
  TempFolder dir_;
  std::string path_;
  DbConnection db_;
};

TEST_F(DbConnectionTest, OpensInWalModeWithNormalSync) {
  EXPECT_EQ(Cell("PRAGMA journal_mode"), "wal");
  int sync = -1;
  DataSet set;
  ASSERT_EQ(db_.Select("PRAGMA synchronous", &set, 0, -1, 0), 1);
  // GetInt returns the number of bytes it copied, so 4 confirms an integer cell as well as a
  // filled variable.
  EXPECT_EQ(set.GetInt(0, 0, &sync), 4);
  EXPECT_EQ(sync, 1);  // NORMAL
}

// A reader of an installed catalogue: it leaves the journal mode and every
// row as they are, and writes nothing beside the file.
TEST_F(DbConnectionTest, ReadOnlyOpenReadsAndNeverWrites) {
  ASSERT_EQ(db_.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId]) VALUES (1,'a')"), 1);
  // WAL mode is recorded in the file and SetUp has switched it on; going back to DELETE gives the
  // read-only open a rollback-journal database, where a change of mode would be noticed.
  ASSERT_EQ(Cell("PRAGMA journal_mode=DELETE"), "delete");
  ASSERT_EQ(db_.Close(), 1);
  ASSERT_EQ(db_.OpenReadOnly(ConnectionTo(path_)), 1);
  EXPECT_EQ(Cell("SELECT [LoginId] FROM [ScoreInfo]"), "a");
  EXPECT_EQ(Cell("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(db_.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId]) VALUES (2,'b')"), -1);
  EXPECT_FALSE(std::filesystem::exists(path_ + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  // This also closes the working read-only connection, since OpenWith closes before it looks for
  // the new file.
  EXPECT_EQ(db_.OpenReadOnly(ConnectionTo(dir_.Path() + "missing.db")), -1);
}

TEST_F(DbConnectionTest, FilesThatCannotBeOpenedFailEveryOperation) {
  dir_.Write("text.db", "this is not a database, only some text that is long enough to fill a header");
  dir_.MakeFolder("folder.db");
  const std::string bad[] = {
      ConnectionTo(dir_.Path() + "missing.db"),
      ConnectionTo(dir_.Path() + "text.db"),
      ConnectionTo(dir_.Path() + "folder.db"),
      ConnectionTo(dir_.Path()),  // an empty DBName names the folder itself
      "Provider=SQLite",
      "",
  };
  for (const std::string& connection : bad) {
    DbConnection db;
    EXPECT_EQ(db.Open(connection), -1) << connection;
    // The string is kept although the open failed.
    EXPECT_EQ(db.ConnectionString().View(), connection);
    EXPECT_EQ(db.Execute("CREATE TABLE T (A INTEGER)"), -1);
    DataSet set;
    EXPECT_EQ(db.Select("SELECT 1", &set, 0, -1, 0), -1);
    // Nothing was ever opened, so there is nothing to close: 0, not -1.
    EXPECT_EQ(db.Close(), 0);
  }
  // Nothing was created in the attempt.
  DbConnection db;
  EXPECT_EQ(db.Open(ConnectionTo(dir_.Path() + "missing.db")), -1);
  // With the create flag the regular-file check is skipped, so this shows that SQLite itself
  // rejects the text file and does not replace it.
  EXPECT_EQ(CreateDatabaseFile(dir_.Path() + "text.db"), -1);
}

TEST_F(DbConnectionTest, OpenTwiceReopensAndCloseReportsWhatItDid) {
  ASSERT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (1, 'a')"), 1);
  // Opens again without a Close in between; the row written through the first handle must still be
  // there.
  EXPECT_EQ(db_.Open(ConnectionTo(path_)), 1);
  EXPECT_EQ(Cell("SELECT [LoginId] FROM [ScoreInfo]"), "a");
  // A failed reopen leaves the connection closed.
  EXPECT_EQ(db_.Open(ConnectionTo(path_ + ".none")), -1);
  EXPECT_FALSE(db_.IsOpen());
  // Covers blanks around the '=', a quoted value, a blank before the ';' and a further key, which
  // is not reached because the search ends at Data Source.
  EXPECT_EQ(db_.Open("Data Source = '" + path_ + "' ; Mode=Share"), 1);
  EXPECT_EQ(db_.Close(), 1);
  EXPECT_EQ(db_.Close(), 0);
  EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo"), -1);
  // The path is a program path: GBK, found without regard to case.
  EXPECT_EQ(db_.Open(ConnectionTo(dir_.Path() + "QUILLMOOR.DB")), 1);
  dir_.MakeFolder("数据");
  // The literals in the source are UTF-8, so Gbk() turns this one into a program path; the next
  // check looks for the same file under its UTF-8 name with '/'.
  ASSERT_EQ(CreateDatabaseFile(dir_.Path() + Gbk("数据\\成绩.db")), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() + "数据/成绩.db"));
  EXPECT_EQ(db_.Open(ConnectionTo(dir_.Path() + Gbk("数据\\成绩.DB"))), 1);
  EXPECT_EQ(db_.Execute("CREATE TABLE [T] ([A] INTEGER)"), 1);
}

TEST_F(DbConnectionTest, RefusedStatementsFailWithoutSideEffects) {
  // This row is what the duplicate key below collides with, and what the refused deletes must
  // leave in place.
  ASSERT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (1, 'a')"), 1);
  const char* refused[] = {
      "SELEC 1",
      "INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (1, 'b')",  // duplicate key
      "INSERT INTO ScoreInfo (ScoreId) VALUES (2)",                // NOT NULL
      "DELETE FROM NoSuchTable",
      "DELETE FROM ScoreInfo; DROP TABLE ScoreInfo",  // one statement at a time
      "",
  };
  // The two constraint violations fail while stepping, the others already while being prepared.
  for (const char* statement : refused) EXPECT_EQ(db_.Execute(statement), -1) << statement;
  DataSet set;
  EXPECT_EQ(db_.Select("SELECT * FROM NoSuchTable", &set, 0, -1, 0), -1);
  // Preparation failed, so Run returned before giving the set any columns.
  EXPECT_EQ(set.ColumnCount(), 0);
  EXPECT_EQ(db_.Select("SELECT 1; DELETE FROM ScoreInfo", &set, 0, -1, 0), -1);
  // The length is passed explicitly because the text holds zero bytes, at which the plain
  // constructor would stop.
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM ScoreInfo"), std::string("\1\0\0\0", 4));
  // Too few or too many values for the '?'s.
  EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo WHERE ScoreId=? AND LoginId=?", {1}), -1);
  EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo WHERE ScoreId=?", {1, 2}), -1);
  // The tail holds only a comment and a ';', so it is accepted. Execute also takes a query: it
  // steps through the rows, drops them and returns 1.
  EXPECT_EQ(db_.Execute("SELECT 1;  -- done\n;"), 1);
}

TEST_F(DbConnectionTest, ValuesBecomeCellsByKind) {
  ASSERT_EQ(db_.Execute("INSERT INTO [ScoreInfo] VALUES (1, 'x', NULL, NULL, NULL, NULL)"), 1);
  // 2 to the power of 40 does not fit in 32 bits, which forces the 8-byte integer form.
  ASSERT_EQ(db_.Execute("INSERT INTO [ScoreInfo] VALUES (2, 'y', ?, ?, ?, ?)",
                        {int64_t{1} << 40, 2.5, Gbk("练习"), std::string("\x01\x02")}),
            1);
  // DbParam has no blob kind, so the bytes bound above were stored as text; the X'' literal puts a
  // real BLOB in the column.
  ASSERT_EQ(db_.Execute("UPDATE ScoreInfo SET Picture=X'0102' WHERE ScoreId=2"), 1);
  DataSet set;
  ASSERT_EQ(db_.Select("SELECT TotalTime, Rate, Memo, Picture, ScoreId, 1=1 FROM ScoreInfo ORDER BY ScoreId", &set,
                       0, -1, 0),
            2);
  // Null fields give empty cells; reading one as an integer copies nothing.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(set.CellLength(0, c), 0) << c;
  int kept = 77;
  EXPECT_EQ(set.GetInt(0, 0, &kept), 0);

  int64_t wide = 0;
  ASSERT_EQ(set.CellLength(1, 0), 8);
  // Copied with memcpy because a cell is plain bytes with no promise of alignment.
  std::memcpy(&wide, set.CellAt(1, 0)->Data(), 8);
  EXPECT_EQ(wide, int64_t{1} << 40);
  double rate = 0;
  ASSERT_EQ(set.CellLength(1, 1), 8);
  std::memcpy(&rate, set.CellAt(1, 1)->Data(), 8);
  EXPECT_EQ(rate, 2.5);
  EXPECT_EQ(set.CellAt(1, 2)->View(), Gbk("练习"));
  EXPECT_EQ(set.CellLength(1, 3), 0);  // a blob
  int id = 0, truth = 0;
  EXPECT_EQ(set.GetInt(1, 4, &id), 4);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(set.GetInt(1, 5, &truth), 4);  // a true condition reads as integer 1
  EXPECT_EQ(truth, 1);
  for (int c = 0; c < set.ColumnCount(); ++c) EXPECT_EQ(set.ColumnType(c), 0);
}

TEST_F(DbConnectionTest, EmptyResultKeepsColumnNamesAndDeclaredSizes) {
  DataSet set;
  // MAX without GROUP BY yields one row even when nothing matches, with NULL in its fields.
  EXPECT_EQ(db_.Select("SELECT [ScoreId],[LoginId],[Memo],MAX(TotalTime) FROM [ScoreInfo] WHERE [ScoreId]=-5", &set,
                       0, -1, 0),
            1);  // an aggregate always gives one row...
  DataSet none;
  // The alias travels both ways: to UTF-8 with the statement, and back to GBK as the column name.
  EXPECT_EQ(db_.Select(Gbk("SELECT [ScoreId],[LoginId],[Memo] AS [备注] FROM [ScoreInfo] WHERE [ScoreId]=-5"),
                       &none, 0, -1, 0),
            0);  // ...a plain query none
  ASSERT_EQ(none.ColumnCount(), 3);
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_EQ(none.ColumnName(0), "ScoreId");
  EXPECT_EQ(none.ColumnName(1), "LoginId");
  EXPECT_EQ(none.ColumnName(2), Gbk("备注"));
  EXPECT_EQ(none.ColumnLength(0), 0);
  // The 50 is read out of the declared type VARCHAR(50); INTEGER and TEXT carry no size and give
  // 0.
  EXPECT_EQ(none.ColumnLength(1), 50);
  EXPECT_EQ(none.ColumnLength(2), 0);
  // MAX over no rows is null: an empty cell, which the next score number reads as 0.
  EXPECT_EQ(set.ColumnName(3), "MAX(TotalTime)");
  EXPECT_EQ(set.CellLength(0, 3), 0);
  // A statement without a result has no columns.
  EXPECT_EQ(db_.Select("DELETE FROM ScoreInfo", &none, 0, -1, 0), 0);
}

TEST_F(DbConnectionTest, GbkTextWithQuotesIsBoundAndStoredAsUtf8) {
  const std::string name = Gbk("张'三");
  ASSERT_EQ(db_.Execute("INSERT INTO [ScoreInfo] ([ScoreId],[LoginId],[Memo]) VALUES (?,?,?)",
                        {7, name, "it's"}),
            1);
  DataSet set;
  ASSERT_EQ(db_.Select("SELECT [LoginId],[Memo] FROM [ScoreInfo] WHERE [LoginId]=?", {name}, &set), 1);
  EXPECT_EQ(set.CellAt(0, 0)->View(), name);
  EXPECT_EQ(set.CellAt(0, 1)->View(), "it's");
  // Quoted literals of the dialect work too, with the quote doubled.
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM ScoreInfo WHERE Memo='it''s'"), std::string("\1\0\0\0", 4));
  // The first character takes two bytes in GBK, so the quote is byte 2 and the rest starts at byte
  // 3. The name is cut there and the quote doubled, as an SQL literal requires.
  EXPECT_EQ(Cell("SELECT MAX([ScoreId]) FROM [ScoreInfo] WHERE [LoginId]='" + name.substr(0, 2) + "''" +
                 name.substr(3) + "'"),
            std::string("\7\0\0\0", 4));
  // Closed before the file is opened directly, so that what is read next comes from the file and
  // not from a connection still in use.
  ASSERT_EQ(db_.Close(), 1);

  // Another program reading the file sees UTF-8.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT LoginId FROM ScoreInfo", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // Compared with the bare UTF-8 literal, without Gbk(), because this read bypasses the
  // conversion.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), "张'三");
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

TEST_F(DbConnectionTest, SkipMaximumAndCountRest) {
  // The ids run from 0 to 4 and so equal the row's position in the ordered result; the first id
  // expected is therefore the skip.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (?, 'u')", {i}), 1);
  }
  struct Case {
    int skip, max_rows, count_rest;
    int rows, first_id, total;
  } cases[] = {
      {0, -1, 0, 5, 0, 0},
      {2, -1, 0, 3, 2, 0},
      {1, 2, 0, 2, 1, 0},
      {1, 2, 1, 2, 1, 5},
      {9, -1, 1, 0, -1, 5},
  };
  // Skip 9 is past the end, yet the total is 5 because passed-over rows are counted too. Where
  // count_rest is 0 the total stays 0, even when all the rows were read.
  for (const Case& c : cases) {
    DataSet set;
    EXPECT_EQ(db_.Select("SELECT ScoreId FROM ScoreInfo ORDER BY ScoreId", &set, c.skip, c.max_rows, c.count_rest),
              c.rows);
    // Stays -1 when the set has no row, which is what the last case expects.
    int first = -1;
    set.GetInt(0, 0, &first);
    EXPECT_EQ(first, c.first_id) << c.skip << "/" << c.max_rows;
    EXPECT_EQ(set.TotalRows(), c.total);
  }
}

TEST_F(DbConnectionTest, TransactionsCommitOrLeaveTheOldRow) {
  ASSERT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (7, 'old')"), 1);
  {
    // The insert fails (NOT NULL): the delete is undone with it.
    DbTransaction save(db_);
    ASSERT_TRUE(save.IsOpen());
    EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo WHERE ScoreId=7"), 1);
    // NULL breaks NOT NULL on LoginId. SQLite undoes only this statement and leaves the
    // transaction open, so the delete is undone by the destructor of save at the closing brace;
    // the old row can be checked only after it.
    EXPECT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (7, ?)", {DbParam::Null()}), -1);
  }
  EXPECT_EQ(Cell("SELECT LoginId FROM ScoreInfo WHERE ScoreId=7"), "old");
  {
    DbTransaction save(db_);
    EXPECT_EQ(db_.Execute("DELETE FROM ScoreInfo WHERE ScoreId=7"), 1);
    EXPECT_EQ(db_.Execute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (7, ?)", {"new"}), 1);
    // Commit marks the object as finished, so its destructor does not roll back afterwards.
    EXPECT_EQ(save.Commit(), 1);
  }
  EXPECT_EQ(Cell("SELECT LoginId FROM ScoreInfo WHERE ScoreId=7"), "new");
  EXPECT_EQ(db_.Commit(), -1);  // none open
  EXPECT_EQ(db_.Begin(), 1);
  // The refused second begin does not end the first transaction, which is why the rollback below
  // succeeds.
  EXPECT_EQ(db_.Begin(), -1);  // no nesting
  EXPECT_EQ(db_.Rollback(), 1);
}

TEST_F(DbConnectionTest, RepeatedStatementsSeeNewValuesAndSchemas) {
  // One text for all the calls, so they share a single cache entry.
  const char* insert = "INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (?, ?)";
  EXPECT_EQ(db_.Execute(insert, {1, "a"}), 1);
  EXPECT_EQ(db_.Execute(insert, {1, "b"}), -1);  // duplicate key
  // Works only because Release resets the statement and clears its values after the duplicate-key
  // failure.
  EXPECT_EQ(db_.Execute(insert, {2, "b"}), 1);   // the same statement after its failure
  EXPECT_EQ(Cell("SELECT COUNT(*) FROM ScoreInfo"), std::string("\2\0\0\0", 4));

  ASSERT_EQ(db_.Execute("CREATE TABLE T (A INTEGER)"), 1);
  DataSet before;
  // Leaves this query in the cache, compiled for the one-column table.
  EXPECT_EQ(db_.Select("SELECT * FROM T", &before, 0, -1, 0), 0);
  // SQLite refuses to drop a table while a query on the connection is still active, so this
  // depends on the cached SELECT having been reset.
  ASSERT_EQ(db_.Execute("DROP TABLE T"), 1);
  ASSERT_EQ(db_.Execute("CREATE TABLE T (B TEXT, C VARCHAR(9))"), 1);
  ASSERT_EQ(db_.Execute("INSERT INTO T VALUES ('x', 'y')"), 1);
  DataSet after;
  // The same text brings back the old statement, and its first step compiles it again for the new
  // table. Had Run counted the columns before stepping, it would have seen one, not two.
  EXPECT_EQ(db_.Select("SELECT * FROM T", &after, 0, -1, 0), 1);
  ASSERT_EQ(after.ColumnCount(), 2);
  EXPECT_EQ(after.ColumnName(1), "C");
  EXPECT_EQ(after.ColumnLength(1), 9);

  // Reopening starts afresh and still runs them.
  ASSERT_EQ(db_.Open(ConnectionTo(path_)), 1);
  DataSet again;
  EXPECT_EQ(db_.Select("SELECT * FROM T", &again, 0, -1, 0), 1);
  EXPECT_EQ(db_.Execute(insert, {3, "c"}), 1);
}

TEST_F(DbConnectionTest, ProgramHelpersUseTheRegisteredConnection) {
  DataSet set;
  SetProgramDatabase(nullptr);
  EXPECT_EQ(DbExecute("DELETE FROM ScoreInfo"), -1);
  EXPECT_EQ(DbSelect("SELECT 1", &set), -1);
  // Only the pointer is stored; db_ still belongs to the fixture.
  SetProgramDatabase(&db_);
  EXPECT_EQ(DbExecute("INSERT INTO ScoreInfo (ScoreId, LoginId) VALUES (3, ?)", {Gbk("李四")}), 1);
  // Has no values and so takes the route through the one-argument Execute, unlike the insert
  // above.
  EXPECT_EQ(DbExecute("UPDATE ScoreInfo SET TotalTime=5"), 1);
  EXPECT_EQ(DbSelect("SELECT [LoginId] FROM [ScoreInfo] WHERE [TotalTime]=5", &set), 1);
  DataSet bound;
  EXPECT_EQ(DbSelect("SELECT [TotalTime] FROM [ScoreInfo] WHERE [LoginId]=?", {Gbk("李四")}, &bound), 1);
  // Unregisters before the fixture destroys db_, so no dangling pointer is left for later tests.
  // The checks above use EXPECT, which does not return early, so this line is still reached when
  // one of them fails.
  SetProgramDatabase(nullptr);
  EXPECT_EQ(set.CellAt(0, 0)->View(), Gbk("李四"));
}

}  // namespace
}  // namespace quillmoor
