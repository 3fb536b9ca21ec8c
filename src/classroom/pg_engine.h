#pragma once

#include <memory>
#include <string>

#include "classroom/sql_engine.h"

namespace quillmoor::classroom {

// True for a --database value that names a PostgreSQL database: a
// postgresql:// or postgres:// URI, or a libpq "key=value" string.
bool IsPostgresqlTarget(const std::string& database);

// The PostgreSQL engine on libpq. `conninfo` is any libpq connection string;
// a password in it is refused (it would sit on the command line and in the
// process list): libpq finds one in ~/.pgpass, PGPASSFILE or PGPASSWORD.
// Connecting waits at most 5 s unless the string says otherwise. Null with
// *error when the string is bad or the server refuses the connection; when
// no server answers now, an engine that is not Reachable and tries again at
// each statement.
std::unique_ptr<SqlEngine> OpenPostgresqlEngine(const std::string& conninfo, std::string* error);

// The engine a --database value asks for: PostgreSQL for a PostgreSQL target,
// otherwise SQLite in `data_dir` ("" and "sqlite" both mean that).
std::unique_ptr<SqlEngine> OpenSqlEngine(const std::string& database, const std::string& data_dir,
                                         std::string* error);

}  // namespace quillmoor::classroom
