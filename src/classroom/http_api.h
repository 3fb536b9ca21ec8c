#pragma once

#include <QHttpServer>
#include <string>

#include "classroom/classroom_options.h"

namespace quillmoor::classroom {

class ClassroomServer;

// The teacher's JSON API over HTTP on the server's event loop:
//   GET  /api/room, /api/results, /api/results.csv, /api/learners/{login_id}/history
//   POST /api/lock, /api/monitor, /api/release, /api/logout, /api/quit ({"learners":[...]})
//   POST /api/assign
//   and the school view (school_api.h) under /api/school/
// A bad request gets a 4xx answer with {"error":"..."}.
class HttpApi {
 public:
  explicit HttpApi(ClassroomServer* server);

  // False with *error when the address cannot be bound.
  bool Listen(const HttpAddress& address, std::string* error);
  int port() const { return port_; }

 private:
  void AddRoutes();

  ClassroomServer* server_;
  QHttpServer http_;
  int port_ = 0;
};

}  // namespace quillmoor::classroom
