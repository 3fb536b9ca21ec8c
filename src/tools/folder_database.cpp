#include "tools/folder_database.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "store/schema.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;  // GBK cells as text

constexpr const char kSelectFunctions[] =
    "SELECT CAST([FID] AS TEXT),[Name],[ShortName],CAST([ParentId] AS TEXT),CAST([RootId] AS TEXT),"
    "CAST([Flag] AS TEXT),CAST([MainMode] AS TEXT),CAST([SubMode] AS TEXT),[Param],[Introduction] "
    "FROM [SysFunctions] ORDER BY [FID]";
constexpr const char kSelectParams[] =
    "SELECT CAST([FuncId] AS TEXT),[ParamName],[ParamValue] FROM [FunctionParams] "
    "ORDER BY [FuncId],[ParamName]";

std::string ConnectionString(const fs::path& file) {
  return "Provider=SQLite;Data Source=\"" + Utf8ToGbk(file.string()) + "\"";
}

bool ReadRows(DbConnection& db, const char* statement, Rows* rows) {
  DataSet set;
  if (db.Select(statement, &set, 0, -1, 0) < 0) return false;
  rows->clear();
  for (int r = 0; r < set.RowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < set.ColumnCount(); ++c) row.emplace_back(set.CellAt(r, c)->View());
    rows->push_back(std::move(row));
  }
  return true;
}

// The rows the catalogue wants, in the order of the two queries above.
void WantedRows(const Catalogue& catalogue, Rows* functions, Rows* params) {
  std::vector<const CatalogueNode*> nodes;
  for (const CatalogueNode& node : catalogue.nodes) nodes.push_back(&node);
  std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return a->FID < b->FID; });
  functions->clear();
  params->clear();
  for (const CatalogueNode* n : nodes) {
    functions->push_back({std::to_string(n->FID), Utf8ToGbk(n->Name), Utf8ToGbk(n->ShortName),
                          std::to_string(n->ParentId), std::to_string(n->RootId), std::to_string(n->Flag),
                          std::to_string(n->MainMode), std::to_string(n->SubMode), Utf8ToGbk(n->Param),
                          Utf8ToGbk(n->Introduction)});
    Rows own;
    for (const CatalogueParam& p : n->params) {
      own.push_back({std::to_string(n->FID), Utf8ToGbk(p.name), Utf8ToGbk(p.value)});
    }
    // The database orders names by their UTF-8 bytes.
    std::sort(own.begin(), own.end(),
              [](const auto& a, const auto& b) { return GbkToUtf8(a[1]) < GbkToUtf8(b[1]); });
    params->insert(params->end(), own.begin(), own.end());
  }
}

bool FillCatalogue(DbConnection& db, const Rows& functions, const Rows& params) {
  if (db.Execute("DELETE FROM [FunctionParams]") != 1 || db.Execute("DELETE FROM [SysFunctions]") != 1) {
    return false;
  }
  for (const auto& f : functions) {
    DbParams values = {std::stoi(f[0]), f[1], f[2], std::stoi(f[3]), std::stoi(f[4]),
                       std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7]), f[8], f[9]};
    if (db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],"
                   "[MainMode],[SubMode],[Param],[Introduction]) VALUES (?,?,?,?,?,?,?,?,?,?)",
                   values) != 1) {
      return false;
    }
  }
  for (const auto& p : params) {
    if (db.Execute("INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (?,?,?)",
                   {std::stoi(p[0]), p[1], p[2]}) != 1) {
      return false;
    }
  }
  return true;
}

bool OpenDatabase(DbConnection& db, const fs::path& file, std::string* error) {
  if (db.Open(ConnectionString(file)) != 1) {
    *error = "cannot open the database " + file.string() + " (not a database?)";
    return false;
  }
  if (CreateSchema(db) != 1) {
    *error = "cannot create the tables in " + file.string();
    return false;
  }
  return true;
}

// Refreshes the catalogue of an open database in one transaction, when it differs.
bool Refresh(DbConnection& db, const Catalogue& catalogue, const fs::path& file, bool* changed,
             std::string* error) {
  Rows want_functions, want_params, have_functions, have_params;
  WantedRows(catalogue, &want_functions, &want_params);
  if (!ReadRows(db, kSelectFunctions, &have_functions) || !ReadRows(db, kSelectParams, &have_params)) {
    *error = "cannot read the catalogue of " + file.string();
    return false;
  }
  *changed = have_functions != want_functions || have_params != want_params;
  if (!*changed) return true;
  DbTransaction transaction(db);
  if (!transaction.ok() || !FillCatalogue(db, want_functions, want_params) || transaction.Commit() != 1) {
    *error = "cannot write the catalogue into " + file.string() + " (nothing was changed)";
    return false;
  }
  return true;
}

}  // namespace

bool CreateEmptyDatabase(const fs::path& file, std::string* error) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    *error = file.string() + " exists already; it is left as it is";
    return false;
  }
  if (CreateDatabaseFile(Utf8ToGbk(file.string())) != 1) {
    *error = "cannot create the database " + file.string();
    return false;
  }
  DbConnection db;
  if (!OpenDatabase(db, file, error)) {
    db.Close();
    fs::remove(file, ec);
    return false;
  }
  return db.Close() >= 0;
}

bool WriteCatalogueDatabase(const fs::path& file, const Catalogue& catalogue, bool* changed,
                            std::string* error) {
  *changed = false;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    DbConnection db;
    return OpenDatabase(db, file, error) && Refresh(db, catalogue, file, changed, error);
  }
  // A new database is built beside its place, so a failure leaves no half-made file.
  fs::path temp = file;
  temp += ".part";
  fs::remove(temp, ec);
  if (!CreateEmptyDatabase(temp, error)) return false;
  {
    DbConnection db;
    if (!OpenDatabase(db, temp, error) || !Refresh(db, catalogue, temp, changed, error)) {
      db.Close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    *error = "cannot move the new database to " + file.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  *changed = true;
  return true;
}

}  // namespace quillmoor::tool
