#pragma once

#include <filesystem>
#include <string>

#include "tools/folder_catalogue.h"

namespace quillmoor::tool {

// Creates an empty database with the program's schema at `file`, which must not
// exist yet. Returns false with a one-line reason in *error.
bool CreateEmptyDatabase(const std::filesystem::path& file, std::string* error);

// Makes the catalogue tables of the database at `file` hold exactly `catalogue`.
//
// A database that does not exist is built complete beside its place and then
// renamed into it. A database that exists belongs to the learners: it holds
// their scores, logins and reading positions, so only SysFunctions and
// FunctionParams are replaced, in one transaction, and only when their rows
// differ from the catalogue (an unchanged catalogue leaves the file untouched).
// Missing tables are created; UserFuncPos, ScoreInfo and LoginHistory keep
// every row. *changed says whether anything was written.
bool WriteCatalogueDatabase(const std::filesystem::path& file, const Catalogue& catalogue, bool* changed,
                            std::string* error);

}  // namespace quillmoor::tool
