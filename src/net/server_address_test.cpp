/*
 * Runs one table of accepted and refused addresses through ParseServerAddress, with the port
 * limits tried from both sides: 1 and 65535 pass, 0 and 65536 fail.
 */
#include "net/server_address.h"

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

TEST(ServerAddress, OnlyHostAndPortAreTaken) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:5000", true, "127.0.0.1", 5000},
      {"teacher-pc:65535", true, "teacher-pc", 65535},
      {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:123456", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {":5000", false, "", 0},
      {"127.0.0.1", false, "", 0},
      {"127.0.0.1:50a", false, "", 0},
      {"127.0.0.1:-5", false, "", 0},
      {"a b:5000", false, "", 0},
      {"::1:5000", false, "", 0},
  };
  for (const Case& c : cases) {
    // No case expects these values, so a refused address that still wrote an output would fail. In
    // ::1:5000 the last colon splits off 5000, and the colons left in ::1 refuse it.
    std::string host = "unchanged";
    int port = -1;
    EXPECT_EQ(ParseServerAddress(c.text, &host, &port), c.ok) << c.text;
    EXPECT_EQ(host, c.ok ? c.host : "unchanged") << c.text;
    EXPECT_EQ(port, c.ok ? c.port : -1) << c.text;
  }
}

}  // namespace
}  // namespace quillmoor
