/*
 * Reads both catalogue tables as text rows and rewrites them when they differ from a wanted set.
 * ReplaceCatalogue reads the present rows through ReadCatalogueRows and compares them; only on a
 * difference does it open a transaction, let FillCatalogue empty and refill the tables, and
 * commit. FillCatalogue depends on that transaction, because it can stop with the tables half
 * filled.
 */
#include "store/catalogue_rows.h"

#include "foundation/data_set.h"
#include "foundation/db_connection.h"

namespace quillmoor {
namespace {

// The casts make number cells arrive as text, the form in which rows are compared. FillCatalogue
// indexes its cells by this same column order.
constexpr const char kSelectFunctions[] =
    "SELECT CAST([FID] AS TEXT),[Name],[ShortName],CAST([ParentId] AS TEXT),CAST([RootId] AS TEXT),"
    "CAST([Flag] AS TEXT),CAST([MainMode] AS TEXT),CAST([SubMode] AS TEXT),[Param],[Introduction] "
    "FROM [SysFunctions] ORDER BY [FID]";
constexpr const char kSelectParams[] =
    "SELECT CAST([FuncId] AS TEXT),[ParamName],[ParamValue] FROM [FunctionParams] "
    "ORDER BY [FuncId],[ParamName]";

bool ReadRows(DbConnection& db, const char* statement, CatalogueRows::Rows* rows) {
  DataSet set;
  if (db.Select(statement, &set, 0, -1, 0) < 0) return false;
  // Cleared only once the Select has succeeded, so a failed read leaves the caller's rows as they
  // were.
  rows->clear();
  for (int r = 0; r < set.RowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < set.ColumnCount(); ++c) row.emplace_back(set.CellAt(r, c)->View());
    rows->push_back(std::move(row));
  }
  return true;
}

// Numbers come from the database's own text or the catalogue's parser; a cell
// that is not one makes the whole replacement fail rather than throw.
bool Number(const std::string& text, int* value) {
  try {
    size_t used = 0;
    *value = std::stoi(text, &used);
    // stoi stops at the first byte that does not belong to the number, so "12x" uses 2 of 3 bytes
    // and is refused; empty or out-of-range text throws and ends as false too.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool FillCatalogue(DbConnection& db, const CatalogueRows& want) {
  if (db.Execute("DELETE FROM [FunctionParams]") != 1 || db.Execute("DELETE FROM [SysFunctions]") != 1) {
    return false;
  }
  for (const auto& f : want.functions) {
    int n[6];
    // The size test comes first so that a short row fails before a missing cell is indexed.
    if (f.size() != 10 || !Number(f[0], &n[0]) || !Number(f[3], &n[1]) || !Number(f[4], &n[2]) ||
        !Number(f[5], &n[3]) || !Number(f[6], &n[4]) || !Number(f[7], &n[5])) {
      return false;
    }
    DbParams values = {n[0], f[1], f[2], n[1], n[2], n[3], n[4], n[5], f[8], f[9]};
    if (db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
                   "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                   values) != 1) {
      return false;
    }
  }
  for (const auto& p : want.params) {
    int fid = 0;
    if (p.size() != 3 || !Number(p[0], &fid) ||
        db.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
                   {fid, p[1], p[2]}) != 1) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadCatalogueRows(DbConnection& db, CatalogueRows* rows) {
  return ReadRows(db, kSelectFunctions, &rows->functions) && ReadRows(db, kSelectParams, &rows->params);
}

bool ReplaceCatalogue(DbConnection& db, const CatalogueRows& want, bool* changed) {
  *changed = false;
  CatalogueRows have;
  if (!ReadCatalogueRows(db, &have)) return false;
  // Rows are compared by position, so `want` must be in the order of the SELECTs; the same rows in
  // another order count as a difference and are written again.
  if (have == want) return true;
  DbTransaction transaction(db);
  if (!transaction.IsOpen() || !FillCatalogue(db, want) || transaction.Commit() != 1) return false;
  *changed = true;
  return true;
}

}  // namespace quillmoor
