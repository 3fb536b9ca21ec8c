#pragma once

#include <string>

namespace quillmoor {

// The current user: contest number and login name (GBK); both 匿名用户
// until someone logs in.
struct LoginIdentity {
  std::string LoginId;
  std::string LoginCode;
};

}  // namespace quillmoor
