#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "classroom/pg_engine.h"

namespace quillmoor::classroom {

// A PostgreSQL server of a test's own: a cluster made by initdb in a fresh
// folder under /tmp, listening on a free 127.0.0.1 port and on a unix socket
// in that folder, with one trusted superuser "quillmoor". Run as root, the
// server runs as the unprivileged "postgres" account, which gets the folder.
// Stopped and removed with the object.
class PgTestServer {
 public:
  static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

  // Why this machine cannot run one (the package or its account is absent),
  // or empty.
  static std::string Missing() {
    std::error_code ec;
    if (!std::filesystem::exists(std::string(kBin) + "/initdb", ec)) {
      return std::string("PostgreSQL 15 is not installed (no ") + kBin + "/initdb): its cases are skipped";
    }
    if (geteuid() == 0 && getpwnam("postgres") == nullptr) {
      return "running as root without a postgres account to run PostgreSQL as: its cases are skipped";
    }
    return {};
  }

  ~PgTestServer() {
    if (started_) Stop();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  // initdb and start; with a `password`, the superuser needs it (scram),
  // otherwise every local connection is trusted. False with *error.
  bool Start(std::string* error, const std::string& password = "") {
    char name[] = "/tmp/quillmoor-pg-XXXXXX";
    if (mkdtemp(name) == nullptr) return Fail("cannot make a folder under /tmp", error);
    folder_ = name;
    if (geteuid() == 0) {
      const passwd* account = getpwnam("postgres");
      if (account == nullptr || chown(name, account->pw_uid, account->pw_gid) != 0) {
        return Fail("cannot give " + folder_ + " to postgres", error);
      }
      as_ = "runuser -u postgres -- ";
    }
    port_ = FreePort();
    std::string auth = "--auth=trust";
    if (!password.empty()) {
      std::FILE* file = std::fopen((folder_ + "/pw").c_str(), "w");
      if (file == nullptr) return Fail("cannot write the password file", error);
      std::fputs(password.c_str(), file);
      std::fclose(file);
      chmod((folder_ + "/pw").c_str(), 0644);
      auth = "--auth=scram-sha-256 --pwfile=" + folder_ + "/pw";
    }
    if (Run("initdb -D " + folder_ + "/data -U quillmoor " + auth + " -E UTF8 --locale=C -N") != 0) {
      return Fail("initdb failed; see " + folder_ + "/run.log", error);
    }
    if (!Resume()) return Fail("the server did not start; see " + folder_ + "/server.log", error);
    return true;
  }

  // Stops the server (fast: open connections are cut) and starts it again.
  bool Stop() {
    started_ = false;
    return Run("pg_ctl -D " + folder_ + "/data -m fast -w stop") == 0;
  }
  bool Resume() {
    started_ = Run("pg_ctl -D " + folder_ + "/data -l " + folder_ + "/server.log -w -o \"-p " +
                   std::to_string(port_) + " -k " + folder_ + " -c listen_addresses=127.0.0.1 -c fsync=off\" start") ==
               0;
    return started_;
  }

  // The connection string of database `db` on this server.
  std::string ConnInfo(const std::string& db) const {
    return "host=" + folder_ + " port=" + std::to_string(port_) + " user=quillmoor dbname=" + db;
  }

  // Makes an empty database `db` (a plain name).
  bool CreateDatabase(const std::string& db) {
    std::string error;
    auto engine = OpenPostgresqlEngine(ConnInfo("postgres"), &error);
    return engine != nullptr && engine->Execute("CREATE DATABASE " + db) == 1;
  }

 private:
  static bool Fail(const std::string& why, std::string* error) {
    *error = why;
    return false;
  }

  int Run(const std::string& command) const {
    return std::system((as_ + kBin + "/" + command + " >>" + folder_ + "/run.log 2>&1").c_str());
  }

  // A port nothing listens on now on 127.0.0.1.
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
  }

  std::string folder_;
  std::string as_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace quillmoor::classroom
