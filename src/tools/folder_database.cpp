/*
 * Builds or refreshes the SQLite database that holds a parsed catalogue. Both paths meet in
 * OpenDatabase, which opens the file and completes the schema, and in Refresh, which hands the
 * sorted GBK rows of WantedRows to ReplaceCatalogue. A missing file goes through
 * CreateEmptyDatabase under a temporary name, is filled over a second connection and gets its
 * final name last.
 */
#include "tools/folder_database.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "store/catalogue_rows.h"
#include "store/schema.h"

namespace quillmoor::tool {
namespace {

namespace fs = std::filesystem;

// The path stands in double quotes because a semicolon separates the settings here and a file name
// may hold one.
std::string ConnectionString(const fs::path& file) {
  return "Provider=SQLite;Data Source=\"" + Utf8ToGbk(file.string()) + "\"";
}

// The rows the catalogue wants, in the order ReadCatalogueRows gives them.
CatalogueRows WantedRows(const Catalogue& catalogue) {
  CatalogueRows rows;
  CatalogueRows::Rows* functions = &rows.functions;
  CatalogueRows::Rows* params = &rows.params;
  std::vector<const CatalogueNode*> nodes;
  for (const CatalogueNode& node : catalogue.nodes) nodes.push_back(&node);
  // Ids are compared as numbers, so 2 comes before 101; as text "101" would come first. Sorting
  // pointers leaves the const catalogue in its own order.
  std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return a->FID < b->FID; });
  for (const CatalogueNode* n : nodes) {
    functions->push_back({std::to_string(n->FID), Utf8ToGbk(n->Name), Utf8ToGbk(n->ShortName),
                          std::to_string(n->ParentId), std::to_string(n->RootId), std::to_string(n->Flag),
                          std::to_string(n->MainMode), std::to_string(n->SubMode), Utf8ToGbk(n->Param),
                          Utf8ToGbk(n->Introduction)});
    // Each node's parameters are sorted on their own, which keeps the rows grouped by FID. In
    // UTF-8 语料模式 (first byte E8) comes before 键盘 (E9), while their GBK bytes (D3 and BC) would
    // give the reverse.
    CatalogueRows::Rows own;
    for (const CatalogueParam& p : n->params) {
      own.push_back({std::to_string(n->FID), Utf8ToGbk(p.name), Utf8ToGbk(p.value)});
    }
    // The database orders names by their UTF-8 bytes.
    std::sort(own.begin(), own.end(),
              [](const auto& a, const auto& b) { return GbkToUtf8(a[1]) < GbkToUtf8(b[1]); });
    params->insert(params->end(), own.begin(), own.end());
  }
  return rows;
}

bool OpenDatabase(DbConnection& db, const fs::path& file, std::string* error) {
  if (db.Open(ConnectionString(file)) != 1) {
    *error = "cannot open the database " + file.string() + " (not a database?)";
    return false;
  }
  // This runs for databases that exist too, which is how an old one gains a table it lacks.
  if (CreateSchema(db) != 1) {
    *error = "cannot create the tables in " + file.string();
    return false;
  }
  return true;
}

// Refreshes the catalogue of an open database in one transaction, when it differs.
bool Refresh(DbConnection& db, const Catalogue& catalogue, const fs::path& file, bool* changed,
             std::string* error) {
  if (!ReplaceCatalogue(db, WantedRows(catalogue), changed)) {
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
    // The connection is closed first, since some platforms refuse to delete an open file.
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
  // A .part file left by an interrupted run would make CreateEmptyDatabase refuse the name.
  fs::remove(temp, ec);
  if (!CreateEmptyDatabase(temp, error)) return false;
  {
    // The block destroys this connection before the rename, which can fail on an open file.
    DbConnection db;
    if (!OpenDatabase(db, temp, error) || !Refresh(db, catalogue, temp, changed, error)) {
      db.Close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  // The message is built before the remove, because that call overwrites ec.
  if (ec) {
    *error = "cannot move the new database to " + file.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  *changed = true;
  return true;
}

}  // namespace quillmoor::tool
