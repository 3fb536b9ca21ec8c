#pragma once

#include <string>
#include <vector>

namespace quillmoor {

class DbConnection;

// The catalogue tables of a database as text rows (GBK cells): SysFunctions
// ordered by FID, FunctionParams by FuncId and then by ParamName's UTF-8 bytes.
// Two databases hold the same catalogue when their rows are equal.
struct CatalogueRows {
  using Rows = std::vector<std::vector<std::string>>;
  Rows functions;  // FID, Name, ShortName, ParentId, RootId, Flag, MainMode, SubMode, Param, Introduction
  Rows params;     // FuncId, ParamName, ParamValue
  bool operator==(const CatalogueRows&) const = default;
};

// Reads the catalogue tables of `db`. False when either cannot be read.
bool ReadCatalogueRows(DbConnection& db, CatalogueRows* rows);

// Makes the catalogue tables of `db` hold exactly `want`, in one transaction,
// and only when they differ (*changed says which). Every other table (scores,
// logins, reading positions) keeps every row. False when nothing could be
// changed; a failed replacement leaves the old catalogue in place.
bool ReplaceCatalogue(DbConnection& db, const CatalogueRows& want, bool* changed);

}  // namespace quillmoor
