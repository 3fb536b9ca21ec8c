#include "classroom/pg_engine.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// '?' into '$1', '$2', ... Our statements hold no '?' inside quotes.
std::string Numbered(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$' + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

std::string ParamText(const DbParam& p) {
  switch (p.ValueKind()) {
    case DbParam::Kind::kInteger: return std::to_string(p.Integer());
    case DbParam::Kind::kReal: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.17g", p.Real());
      return buffer;
    }
    case DbParam::Kind::kText: return GbkToUtf8(p.Text());
    case DbParam::Kind::kNull:
      break;
  }
  return {};
}

class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result) {}
  ~PgResult() { PQclear(result_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* Get() const { return result_; }
  bool ok() const {
    const ExecStatusType status = PQresultStatus(result_);
    return result_ != nullptr && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
  }

 private:
  PGresult* result_;
};

class PostgresqlEngine : public SqlEngine {
 public:
  explicit PostgresqlEngine(PGconn* conn, bool reachable = true) : conn_(conn), reachable_(reachable) {}
  ~PostgresqlEngine() override { PQfinish(conn_); }

  Kind EngineKind() const override { return Kind::kPostgresql; }
  std::string Describe() const override {
    const char* host = PQhost(conn_);
    return std::string("PostgreSQL database ") + PQdb(conn_) + " on " + (host ? host : "") + " port " +
           PQport(conn_) + " as " + PQuser(conn_);
  }
  bool Reachable() const override { return reachable_; }

  int Execute(std::string_view sql, const DbParams& params) override {
    return Run(sql, params, "", nullptr) ? 1 : -1;
  }
  int Select(std::string_view sql, const DbParams& params, std::string_view types,
             std::vector<SqlRow>* rows) override {
    const size_t before = rows->size();
    if (!Run(sql, params, types, rows)) return -1;
    return static_cast<int>(rows->size() - before);
  }
  int Begin() override {
    const int result = Execute("BEGIN", {});
    transaction_ = result == 1;
    return result;
  }
  int Commit() override { return End("COMMIT"); }
  int Rollback() override { return End("ROLLBACK"); }
  int LockSchema() override { return Execute("SELECT pg_advisory_xact_lock(7742001)", {}); }

 private:
  // A connection the server dropped (restart, network) is made again at the
  // next statement; inside a transaction that would silently lose its first
  // statements, so there the statement just fails.
  bool Connected() {
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) return false;
    PQsetClientEncoding(conn_, "UTF8");
    return true;
  }

  int End(const char* statement) {
    const bool lost = PQstatus(conn_) != CONNECTION_OK;
    transaction_ = false;
    // A transaction whose connection went is gone with it on the server.
    if (lost) return -1;
    return Execute(statement, {});
  }

  bool Run(std::string_view sql, const DbParams& params, std::string_view types, std::vector<SqlRow>* rows) {
    if (transaction_ ? PQstatus(conn_) != CONNECTION_OK : !Connected()) {
      reachable_ = false;
      return false;
    }
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const DbParam& p : params) texts.push_back(ParamText(p));
    for (size_t i = 0; i < params.size(); ++i) {
      values.push_back(params[i].ValueKind() == DbParam::Kind::kNull ? nullptr : texts[i].c_str());
    }
    const std::string statement = Numbered(sql);
    PgResult result(PQexecParams(conn_, statement.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0));
    reachable_ = PQstatus(conn_) == CONNECTION_OK;
    if (!result.ok()) return false;
    if (rows != nullptr) Read(result.Get(), types, rows);
    return true;
  }

  static void Read(PGresult* result, std::string_view types, std::vector<SqlRow>* rows) {
    const int count = PQntuples(result);
    const int columns = std::min<int>(PQnfields(result), static_cast<int>(types.size()));
    for (int r = 0; r < count; ++r) {
      SqlRow row(types.size());
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c)) continue;
        const char* text = PQgetvalue(result, r, c);
        if (types[c] == 'i') {
          row[c].i = std::strtoll(text, nullptr, 10);
        } else if (types[c] == 'r') {
          row[c].r = std::strtod(text, nullptr);
        } else {
          row[c].t = Utf8ToGbk(text);
        }
      }
      rows->push_back(std::move(row));
    }
  }

  PGconn* conn_;
  bool reachable_ = true;
  bool transaction_ = false;  // between a BEGIN that succeeded and its end
};

bool HasPassword(const std::string& conninfo, std::string* error) {
  char* parse_error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parse_error);
  if (options == nullptr) {
    *error = std::string("--database is no connection string libpq reads: ") +
             (parse_error ? parse_error : "out of memory");
    PQfreemem(parse_error);
    return true;
  }
  bool has = false;
  for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr && *o->val != '\0') has = true;
  }
  PQconninfoFree(options);
  if (has) {
    *error = "--database must not hold the password: put it in ~/.pgpass (or PGPASSFILE)";
  }
  return has;
}

}  // namespace

bool IsPostgresqlTarget(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0 ||
         database.find('=') != std::string::npos;
}

std::unique_ptr<SqlEngine> OpenPostgresqlEngine(const std::string& conninfo, std::string* error) {
  if (HasPassword(conninfo, error)) return nullptr;
  // Later keywords win: the caller's string may set its own timeout.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "quillmoor-classroom", conninfo.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  // No server answers (it is down, or the network): the engine waits for it
  // and tries again at each statement. One that answered and refused (a
  // password, a database that is not there) is an error to mend.
  if (conn != nullptr && PQstatus(conn) != CONNECTION_OK &&
      PQpingParams(keys, values, 1) == PQPING_NO_RESPONSE) {
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return std::make_unique<PostgresqlEngine>(conn, false);
  }
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    // libpq's message names host and user, never the password.
    std::string why = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    for (char& c : why) {
      if (c == '\n' || c == '\t') c = ' ';
    }
    while (!why.empty() && why.back() == ' ') why.pop_back();
    *error = "cannot reach the school database: " + why;
    PQfinish(conn);
    return nullptr;
  }
  PQsetClientEncoding(conn, "UTF8");
  // The server's notices ("already exists, skipping") are no news to anyone.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  return std::make_unique<PostgresqlEngine>(conn);
}

std::unique_ptr<SqlEngine> OpenSqlEngine(const std::string& database, const std::string& data_dir,
                                         std::string* error) {
  if (IsPostgresqlTarget(database)) return OpenPostgresqlEngine(database, error);
  if (!database.empty() && database != "sqlite") {
    *error = "--database wants postgresql://... or a libpq connection string, not \"" + database + "\"";
    return nullptr;
  }
  return OpenSqliteEngine(data_dir, error);
}

}  // namespace quillmoor::classroom
