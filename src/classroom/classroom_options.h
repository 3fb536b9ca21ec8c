#pragma once

#include <string>
#include <vector>

#include "net/exercise_settings.h"

namespace quillmoor::classroom {

inline constexpr int kDefaultLearnerPort = 12377;
inline constexpr int kAnnouncePort = 12376;
inline constexpr const char* kDefaultHttpHost = "127.0.0.1";
inline constexpr int kDefaultHttpPort = 12380;

// Where the teacher's HTTP API listens, or where a subcommand finds it.
struct HttpAddress {
  std::string host = kDefaultHttpHost;
  int port = kDefaultHttpPort;
};

// `quillmoor-classroom serve ...`. Paths are as given (UTF-8).
struct ServeOptions {
  int port = kDefaultLearnerPort;  // learners' TCP port; 0 picks a free one
  std::string listen = "0.0.0.0";  // address the learners' port is bound to
  HttpAddress http;                // port 0 picks a free one
  std::string data_dir;            // the lesson store's folder; empty: the current folder
                                   // (also the queue of results for a school database)
  std::string database;            // empty: SQLite in data_dir; else a libpq connection string
  std::string room;                // UTF-8; empty: "classroom" (required with a school database)
  std::string class_name;          // UTF-8; the class this lesson teaches, empty: none
  std::string folder;              // program folder with the catalogue; empty: the shipped one (ShippedFolder)
  std::string roster;              // roster CSV; empty: every name is accepted
  int late_minutes = 10;           // a first sign-in later than this after the lesson began is late
  std::vector<std::string> announce;  // IPv4 addresses the announcement goes to
  int report_interval_ms = 2000;
  bool new_lesson = false;         // start a new lesson even if today's is open
  bool require_password = false;   // the teacher's password even on a loopback address
};

// One of the teacher's actions sent to a running server: lock, monitor,
// release, logout, quit, collect, assign or message. `learners` empty: every
// learner.
struct ActionOptions {
  std::string action;
  HttpAddress http;
  std::vector<std::string> learners;  // login ids, UTF-8
  // assign only; -1 for a figure not given (the server's default: 0).
  int fid = -1;
  ExerciseSettings exercise = ExerciseSettingsFilledWith(-1);  // --time, --contrast, ...
  std::string ime;         // UTF-8
  bool has_text = false;
  std::string text;  // UTF-8, from --text or the contents of --text-file (message: --text)
  // --DRILL-NAME VALUE: a drill's option (a number within its range, the
  // voucher book's name as text), checked here and sent as given.
  struct DrillOption {
    std::string drill;
    std::string name;
    int value = 0;
    std::string text;  // UTF-8; for the book
  };
  std::vector<DrillOption> drill_options;
};

struct CommandLine {
  enum class Kind { kServe, kAction, kPasswd, kHelp } kind = Kind::kHelp;
  ServeOptions serve;
  ActionOptions action;
  std::string passwd_data_dir;  // `passwd [--data DIR]`: where the password is stored
};

// Parses the arguments after the program name. Returns false with a one-line
// *error for an unknown subcommand or option, a missing or malformed value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

// "ADDR:PORT" with a dotted IPv4 address and a port 0..65535.
bool ParseHttpAddress(const std::string& text, HttpAddress* out);

// True for a dotted IPv4 address of four numbers 0..255.
bool IsIpv4Address(const std::string& text);

// The usage text printed by `help` and after a bad command line.
const char* UsageText();

}  // namespace quillmoor::classroom
