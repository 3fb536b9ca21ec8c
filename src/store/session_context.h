#pragma once

#include "store/function_record.h"
#include "store/login_identity.h"

namespace quillmoor {

class ClassroomState;
class DbConnection;

// What the pages and the records windows use of the program: the database
// connection (not replaced while they exist), the current user, the
// classroom and the function the catalogue has opened. Everything here
// outlives its users.
struct SessionContext {
  DbConnection& database;
  LoginIdentity& login;
  ClassroomState& classroom;
  const FunctionRecord& current_function;
};

}  // namespace quillmoor
