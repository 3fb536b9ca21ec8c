/*
 * Turns the program's arguments into a CommandLine, checking forms and ranges before anything is
 * started or sent. ParseCommandLine picks the subcommand from the first argument and passes one
 * ArgReader on to the parser for it, which walks the rest from left to right. Each option is
 * matched by name and its value written straight into the options struct, so fields not mentioned
 * keep their defaults. A failure travels back as false with its message in the caller's error
 * string. Rules that join several options are checked after the walk, so the order of options
 * doesn't matter to them.
 */
#include "classroom/classroom_options.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "keyboard/radical_zones.h"
#include "net/drill_settings.h"
#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// The whole text must be one decimal number within low..high. "12x" fails because reading stops
// before the end, a number too big for int fails with an error code, and a leading blank or plus
// sign isn't accepted. *out is untouched on failure.
bool ParseInt(const std::string& text, int low, int high, int* out) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) return false;
  *out = value;
  return true;
}

// Walks the arguments of one subcommand: options with one value each, and
// plain words (login ids) after them or between them.
class ArgReader {
 public:
  // Keeps a reference to the arguments and the error pointer, so both must outlive the reader.
  ArgReader(const std::vector<std::string>& args, std::string* error) : args_(args), error_(error) {}

  bool Done() const { return at_ >= args_.size(); }
  const std::string& Peek() const { return args_[at_]; }
  // Doesn't check the end itself: callers ask Done() first.
  std::string Next() { return args_[at_++]; }

  // Takes the next argument whatever it looks like, so a text may itself begin with dashes.
  bool Value(const std::string& option, std::string* out) {
    if (Done()) return Fail(option + " needs a value");
    *out = Next();
    return true;
  }
  bool IntValue(const std::string& option, int low, int high, int* out) {
    std::string text;
    if (!Value(option, &text)) return false;
    if (!ParseInt(text, low, high, out)) {
      return Fail(option + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
                  ", not \"" + text + "\"");
    }
    return true;
  }
  // Returns false so that a parser can write `return in.Fail(...)` and report and stop in one
  // step.
  bool Fail(const std::string& why) {
    *error_ = why;
    return false;
  }

 private:
  const std::vector<std::string>& args_;
  std::string* error_;
  size_t at_ = 1;  // args_[0] is the subcommand
};

// Converts seconds to whole milliseconds, rounding by adding a half before the cut: "0.5" gives
// 500.5 and so 500.
bool ParseSeconds(const std::string& text, int* ms) {
  std::istringstream in(text);
  double seconds = 0;
  char rest = 0;
  // The second read succeeds only if something other than blanks follows the number, which refuses
  // "2s". The limits make the result 50 to 3600000 ms.
  if (!(in >> seconds) || (in >> rest) || seconds < 0.05 || seconds > 3600) return false;
  *ms = static_cast<int>(seconds * 1000 + 0.5);
  return true;
}

// A repeated option replaces its earlier value, except --announce, which collects addresses.
bool ParseServe(ArgReader& in, ServeOptions* o) {
  while (!in.Done()) {
    const std::string option = in.Next();
    std::string value;
    if (option == "--port") {
      if (!in.IntValue(option, 0, 65535, &o->port)) return false;
    } else if (option == "--late-minutes") {
      if (!in.IntValue(option, 0, 600, &o->late_minutes)) return false;
    } else if (option == "--http") {
      if (!in.Value(option, &value)) return false;
      if (!ParseHttpAddress(value, &o->http)) return in.Fail("--http wants ADDR:PORT, not \"" + value + "\"");
    } else if (option == "--database" || option == "--room" || option == "--class") {
      // Options that differ only in the string they fill share a branch; their content isn't
      // checked here.
      std::string* target = option == "--database" ? &o->database : option == "--room" ? &o->room : &o->class_name;
      if (!in.Value(option, target)) return false;
    } else if (option == "--data" || option == "--folder" || option == "--roster") {
      std::string* target = option == "--data" ? &o->data_dir : option == "--folder" ? &o->folder : &o->roster;
      if (!in.Value(option, target)) return false;
    } else if (option == "--listen") {
      if (!in.Value(option, &o->listen)) return false;
      if (!IsIpv4Address(o->listen)) return in.Fail("--listen wants an IPv4 address, not \"" + o->listen + "\"");
    } else if (option == "--announce") {
      if (!in.Value(option, &value)) return false;
      if (!IsIpv4Address(value)) return in.Fail("--announce wants an IPv4 address, not \"" + value + "\"");
      o->announce.push_back(value);
    } else if (option == "--report-interval") {
      if (!in.Value(option, &value)) return false;
      if (!ParseSeconds(value, &o->report_interval_ms)) {
        return in.Fail("--report-interval wants seconds from 0.05 to 3600, not \"" + value + "\"");
      }
    } else if (option == "--new-lesson") {
      o->new_lesson = true;
    } else if (option == "--require-password") {
      o->require_password = true;
    } else {
      return in.Fail("serve: unknown option " + option);
    }
  }
  // Rooms sharing one school database tell their lessons apart by name.
  if (!o->database.empty() && o->database != "sqlite" && o->room.empty()) {
    // Tested after the loop, so --room may stand before or after --database. An empty database or
    // the word sqlite means the local store, which needs no room name.
    return in.Fail("--database with a school database needs --room NAME");
  }
  return true;
}

// The material a teacher hands out from a file, UTF-8 or GBK as the roster
// may be, as UTF-8 (the API's text).
bool ReadTextFile(const std::string& path, std::string* utf8) {
  // Binary, so that the bytes and line ends reach the conversion unchanged.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string gbk;
  // Either encoding is brought to GBK first and then to UTF-8, so the caller gets one form
  // whichever the file used. Bytes that are neither end here, with *utf8 untouched.
  if (!TextFileToGbk(bytes, &gbk)) return false;
  *utf8 = GbkToUtf8(gbk);
  return true;
}

// "bill-digits", "voucher-book", "radicals-zones", ... as the options table names them.
bool IsDrillOption(const std::string& name) {
  // Accepted without the table because ReadDrillOption treats both specially: one takes text, the
  // other a mask.
  if (name == "voucher-book" || name == "radicals-zones") return true;
  for (const DrillOptionField& f : kDrillOptionFields) {
    // Drill and name joined by a dash: "bill" and "digits" match "bill-digits", while
    // "bill-colour" matches no entry.
    if (name == std::string(f.drill) + "-" + std::string(f.name)) return true;
  }
  return false;
}

bool ReadDrillOption(ArgReader& in, const std::string& option, ActionOptions* o) {
  // The search starts behind the leading dashes. In "--bill-digits" it finds position 6, so the
  // drill is the 4 characters from 2, "bill", and the name is the rest from 7, "digits". The
  // caller has checked the name with IsDrillOption, so the dash exists.
  const size_t dash = option.find('-', 2);
  ActionOptions::DrillOption d{option.substr(2, dash - 2), option.substr(dash + 1), 0, {}};
  if (option == "--voucher-book") {
    if (!in.Value(option, &d.text)) return false;
  } else {
    // The starting range serves the zone mask, where 0 would choose no zone; an option found in
    // the table brings its own range instead.
    SettingRange range{1, kAllZones};
    for (const DrillOptionField& f : kDrillOptionFields) {
      if (f.drill == d.drill && f.name == d.name) range = f.range;
    }
    if (!in.IntValue(option, range.low, range.high, &d.value)) return false;
  }
  o->drill_options.push_back(std::move(d));
  return true;
}

// Handles all the actions in one loop. Options that belong to assign or message are matched only
// for them, so `lock --fid 3` falls through to the unknown option error.
bool ParseAction(ArgReader& in, ActionOptions* o) {
  // Maps each flag to the int it fills. The pointers lead into *o, which stays in place during the
  // loop.
  std::map<std::string, int*> figures = {{"--fid", &o->fid}};
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    figures["--" + std::string(f.json_name)] = &(o->exercise.*f.member);
  }
  const bool assign = o->action == "assign";
  const bool message = o->action == "message";
  while (!in.Done()) {
    const std::string word = in.Next();
    std::string value;
    if (word == "--http") {
      if (!in.Value(word, &value)) return false;
      if (!ParseHttpAddress(value, &o->http)) return in.Fail("--http wants ADDR:PORT, not \"" + value + "\"");
    } else if (assign && figures.count(word) != 0) {
      // The lower bound 0 keeps -1 free to mean "not given"; the upper one is the largest int.
      if (!in.IntValue(word, 0, 0x7FFFFFFF, figures.at(word))) return false;
    } else if (assign && word.rfind("--", 0) == 0 && IsDrillOption(word.substr(2))) {
      if (!ReadDrillOption(in, word, o)) return false;
    } else if (assign && word == "--ime") {
      if (!in.Value(word, &o->ime)) return false;
    } else if ((assign || message) && word == "--text") {
      if (!in.Value(word, &o->text)) return false;
      // Recorded apart from the text, so that `--text ""` counts as given. Of --text and
      // --text-file the last one wins.
      o->has_text = true;
    } else if (assign && word == "--text-file") {
      if (!in.Value(word, &value)) return false;
      if (!ReadTextFile(value, &o->text)) return in.Fail("cannot read " + value + " as UTF-8 or GBK text");
      o->has_text = true;
    } else if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
      return in.Fail(o->action + ": unknown option " + word);
    } else {
      // Whatever doesn't begin with two dashes is a login id, wherever it stands among the
      // options.
      o->learners.push_back(word);
    }
  }
  if (assign && o->fid < 0) return in.Fail("assign needs --fid");
  if (message && !o->has_text) return in.Fail("message needs --text");
  return true;
}

}  // namespace

// Cuts the text at its dots and wants exactly four parts: "127.0.0" has three, and a trailing dot
// leaves an empty part.
bool IsIpv4Address(const std::string& text) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    int value = 0;
    // The length limit comes on top of the range, so "0001" is refused although its value would
    // fit.
    if (part.empty() || part.size() > 3 || !ParseInt(part, 0, 255, &value)) return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

// Host names are not looked up: "localhost:80" fails the address test. *out is written only when
// both halves are valid, and port 0 passes.
bool ParseHttpAddress(const std::string& text, HttpAddress* out) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = text.substr(0, colon);
  int port = 0;
  if (!IsIpv4Address(host) || !ParseInt(text.substr(colon + 1), 0, 65535, &port)) return false;
  out->host = host;
  out->port = port;
  return true;
}

// Resets *out first, so nothing carries over when an object is used again. *error isn't cleared on
// success; only the return value tells the outcome.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  *out = CommandLine();
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    out->kind = CommandLine::Kind::kHelp;
    return true;
  }
  ArgReader in(args, error);
  const std::string& command = args[0];
  if (command == "serve") {
    out->kind = CommandLine::Kind::kServe;
    return ParseServe(in, &out->serve);
  }
  if (command == "passwd") {
    out->kind = CommandLine::Kind::kPasswd;
    while (!in.Done()) {
      const std::string option = in.Next();
      if (option != "--data") return in.Fail("passwd: unknown option " + option);
      if (!in.Value(option, &out->passwd_data_dir)) return false;
    }
    return true;
  }
  // RunAction puts the same word into the request path /api/..., so a name here must match the
  // API's.
  static const char* const kActions[] = {"lock", "monitor", "release", "logout",
                                         "quit", "collect", "assign",  "message"};
  for (const char* action : kActions) {
    if (command != action) continue;
    out->kind = CommandLine::Kind::kAction;
    // Set before ParseAction runs, which reads it to decide which options are allowed.
    out->action.action = command;
    return ParseAction(in, &out->action);
  }
  *error = "unknown subcommand " + command;
  return false;
}

// The ranges and flags in this text are written by hand, while the parser takes them from
// kDrillOptionFields and kExerciseSettingFields: a change to a table needs one here too.
const char* UsageText() {
  return "usage:\n"
         "  quillmoor-classroom serve [--port N] [--listen ADDR] [--http ADDR:PORT] [--data DIR]\n"
         "      [--folder DIR] [--roster FILE] [--announce ADDR]... [--report-interval SECONDS]\n"
         "      [--late-minutes N] [--new-lesson] [--require-password] [--database postgresql://USER@HOST/DB "
         "--room NAME]\n"
         "      [--class NAME]\n"
         "  quillmoor-classroom passwd [--data DIR]\n"
         "  quillmoor-classroom lock|monitor|release|logout|quit|collect [--http ADDR:PORT] [LOGIN_ID...]\n"
         "  quillmoor-classroom assign --fid N [--time S] [--contrast N] [--scroll N] [--prompt N]\n"
         "      [--keyboard 0|1] [--random N] [--repeat N] [--ime NAME] [--text TEXT | --text-file FILE]\n"
         "      [--bill-unit 0|1] [--bill-quantity 0|1] [--bill-digits 3-8] [--bill-timing 0|1]\n"
         "      [--bill-seconds 0-1800] [--bill-count 0-1000] [--bill-point 0|1] [--bill-enter 0|1]\n"
         "      [--voucher-book NAME] [--voucher-page 1-100] [--voucher-item 1-5] [--voucher-random 0|1]\n"
         "      [--voucher-pages 1-100] [--word-mode 0|1] [--word-seconds 10-3600] [--word-count 1-3000]\n"
         "      [--word-range 0-26] [--radicals-zones 1-31] [--http ADDR:PORT] [LOGIN_ID...]\n"
         "  quillmoor-classroom message --text TEXT [--http ADDR:PORT] [LOGIN_ID...]\n"
         "A drill's options are those of its settings dialog (pages and items from 1; --bill-timing and\n"
         "--word-mode 1 for a time limit, 0 for a count; --word-range 1-26 the letters A-Z; the radicals\n"
         "zones a mask, 1 横 2 竖 4 撇 8 捺 16 折).\n"
         "A subcommand talks to the running server's API (default 127.0.0.1:12380); without login ids\n"
         "it reaches every learner. The teacher's page is http://ADDR:PORT/ of --http; on an address other\n"
         "than loopback (or with --require-password) it asks for the password that passwd sets (read from\n"
         "standard input, stored salted and hashed in the data folder). --database takes any libpq\n"
         "connection string; its password comes from ~/.pgpass, PGPASSFILE or PGPASSWORD, never from the\n"
         "command line.\n";
}

}  // namespace quillmoor::classroom
