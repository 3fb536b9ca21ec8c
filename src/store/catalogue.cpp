/*
 * Runs the SELECTs behind the catalogue lookups and turns node rows into FunctionRecord values.
 * The node queries share one column list and decode through ReadFunctionRow, either for a single
 * row or in a loop in AppendRecords. ReadFunctionParams instead leaves its rows undecoded in the
 * caller's DataSet.
 */
#include "store/catalogue.h"

#include <cstdio>
#include <string>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"

namespace quillmoor {
namespace {

// ReadFunctionRow picks cells by position, so this order must match its column numbers 0 to 9.
constexpr const char* kNodeColumns =
    "SELECT [FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode],[SubMode],[Param],"
    "[Introduction] FROM [SysFunctions] ";

std::string Statement(const char* format, int number) {
  // The longest clause, the one from ReadChildren, takes 59 characters with a number as long as
  // -2147483648, so it fits; a longer clause needs a larger buffer.
  char text[64];
  std::snprintf(text, sizeof(text), format, number);
  return std::string(kNodeColumns) + text;
}

int AppendRecords(DbConnection& db, const std::string& statement, std::vector<FunctionRecord>* list) {
  DataSet set;
  const int rows = db.Select(statement, &set, 0, -1, 0);
  for (int r = 0; r < set.RowCount(); ++r) {
    FunctionRecord record;
    ReadFunctionRow(set, r, &record);
    list->push_back(record);
  }
  return rows;
}

}  // namespace

FunctionRecord ReadNode(DbConnection& db, int fid) {
  DataSet set;
  FunctionRecord record;
  // No match and a failed Select both miss the > 0 test, so both return the default record with
  // FID -1.
  if (db.Select(Statement("WHERE [FID]=%d", fid), &set, 0, -1, 0) > 0) ReadFunctionRow(set, 0, &record);
  return record;
}

FunctionRecord ReadPageNode(DbConnection& db, int fid) {
  FunctionRecord record = ReadNode(db, fid);
  if (record.FID == kNoFunction && (fid == kHomePageFid || fid == kMenuPageFid)) {
    record = FunctionRecord{};
    record.FID = fid;
  }
  return record;
}

int ReadChildren(DbConnection& db, int parent, std::vector<FunctionRecord>* list) {
  return AppendRecords(db, Statement("WHERE [ParentId]=%d AND MainMode<>2 ORDER BY [FID]", parent), list);
}

int ReadAllFunctions(DbConnection& db, std::vector<FunctionRecord>* list) {
  return AppendRecords(db, std::string(kNodeColumns) + "WHERE MainMode<>0 ORDER BY FID", list);
}

int ReadFunctionParams(DbConnection& db, int fid, DataSet* set) {
  char statement[96];
  std::snprintf(statement, sizeof(statement), "SELECT ParamName,ParamValue FROM FunctionParams WHERE FuncId=%d",
                fid);
  return db.Select(statement, set, 0, -1, 0);
}

}  // namespace quillmoor
