// quillmoor-data keystats and adaptive: a learner's keystroke statistics and
// the lesson an adaptive function would give them now, for tests and for
// teachers' scripts.
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "exercise/adaptive_lesson.h"
#include "exercise/exercise_params.h"
#include "exercise/function_config.h"
#include "exercise/key_analysis.h"
#include "foundation/db_connection.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "platform/random.h"
#include "store/key_stat_record.h"
#include "store/settings.h"
#include "tools/tool_command.h"
#include "tools/tool_tables.h"
#include "wubi/code_table.h"

namespace quillmoor::tool {
namespace {

// Reads a learner's data from a program folder's database and prints it as JSON, either one line
// for each practised unit or a single adaptive lesson. Both commands fill this struct through
// Parse, open the database read-only and load the settings for their targets. Paths and names are
// kept in GBK for the store, with the UTF-8 folder kept beside it for messages and the code
// tables. Text from the store is converted back to UTF-8 on output.
struct Args {
  std::string folder_utf8;
  std::string folder;  // GBK, trailing '/'
  std::string login;   // GBK
  KeyStatsFilter filter;
  int fid = -1;
  std::optional<uint32_t> seed;
};

int Bad(const char* command, const std::string& message) {
  std::fprintf(stderr, "quillmoor-data %s: %s\n", command, message.c_str());
  return kBadInput;
}

// Accepts the form YYYY-MM-DD with month 1 to 12 and day 1 to 31; 2024-13-01 is refused for its
// month.
bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // The digits are checked before std::stoi runs, so the conversions below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Nine digits at most, so the largest value is 999999999, which fits a 32-bit int and makes the
// callers' casts lossless. Signs and spaces are refused, so a result is not negative.
std::optional<long> Number(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return std::stol(text);
}

// The options both commands share; `adaptive` takes --fid and --seed, the
// statistics --from and --to. An error message, or empty.
std::string Parse(int argc, char** argv, bool adaptive, Args* args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each command refuses the other's options: --seed is unknown to keystats, and --from to
    // adaptive.
    const bool known = arg == "--folder" || arg == "--login" ||
                       (adaptive ? arg == "--fid" || arg == "--seed" : arg == "--from" || arg == "--to");
    if (!known) return "unknown argument " + arg;
    if (i + 1 >= argc) return arg + " needs a value";
    // The value is taken whatever it looks like, even if it starts with dashes. When an option is
    // repeated, the last value wins.
    const std::string value = argv[++i];
    if (arg == "--folder") {
      std::error_code ec;
      // The error_code overload keeps an unreadable path from throwing; it is reported as a
      // missing folder. An empty value is refused here too, as it names no directory.
      if (!std::filesystem::is_directory(value, ec)) return "no folder " + value;
      args->folder_utf8 = value;
      args->folder = Utf8ToGbk(value);
      if (args->folder.back() != '/') args->folder += '/';
    } else if (arg == "--login") {
      args->login = Utf8ToGbk(value);
      // Converting back and comparing catches characters that GBK cannot hold, which would
      // otherwise look up a different login.
      if (value.empty() || GbkToUtf8(args->login) != value) return "--login needs a name that GBK can hold";
    } else if (arg == "--from" || arg == "--to") {
      if (!IsDate(value)) return arg + " needs a date YYYY-MM-DD, not " + value;
      (arg == "--from" ? args->filter.FromDate : args->filter.ToDate) = value;
    } else if (arg == "--fid") {
      const std::optional<long> fid = Number(value);
      if (!fid) return "--fid needs a function number, not " + value;
      args->fid = static_cast<int>(*fid);
    } else {
      const std::optional<long> seed = Number(value);
      if (!seed) return "--seed needs a whole number, not " + value;
      args->seed = static_cast<uint32_t>(*seed);
    }
  }
  if (args->folder.empty()) return "needs --folder DIR";
  if (args->login.empty()) return "needs --login NAME";
  // The initial -1 marks a missing --fid, since Number yields no negative value; function 0 is
  // therefore accepted.
  if (adaptive && args->fid < 0) return "needs --fid FID";
  args->filter.LoginId = args->login;
  return "";
}

// The connection string comes from the folder's own settings. OpenReadOnly counts as successful
// only when it returns 1, and on failure *error names the folder in UTF-8.
bool OpenDatabase(const Args& args, DbConnection& db, std::string* error) {
  const Settings settings = ReadSettings(args.folder);
  if (db.OpenReadOnly(settings.ConnectionString) != 1) {
    *error = "cannot open the database of " + args.folder_utf8;
    return false;
  }
  return true;
}

const char* KindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::kKey: return "key";
    case UnitKind::kCharacter: return "character";
    case UnitKind::kCodeLetter: return "code-letter";
  }
  return "?";
}

// Enter is stored as a carriage return, which would be hard to read in the output, so it is named.
std::string UnitText(const std::string& unit) { return unit == "\r" ? "Enter" : GbkToUtf8(unit); }

// Formats with a fixed number of decimals: 231.7 with 0 decimals gives 232, and 0.05 with 3 gives
// 0.050.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.*f", decimals, value);
  return text;
}

// Selects the rows that match the login and dates, lets Summarise combine and order them, and
// prints one object for each resulting unit. A learner without rows is no error here, as only a
// negative result from the selection is.
int RunKeyStats(int argc, char** argv) {
  Args args;
  const std::string error = Parse(argc, argv, false, &args);
  if (!error.empty()) return Bad("keystats", error);
  DbConnection db;
  std::string why;
  if (!OpenDatabase(args, db, &why)) return Bad("keystats", why);
  std::vector<RunUnitStats> rows;
  if (SelectUnitStats(db, args.filter, &rows) < 0) return Bad("keystats", "cannot read the statistics");
  const Settings settings = ReadSettings(args.folder);
  CodeTable tables;
  std::string ignored;
  // The code tables are optional: if they cannot be loaded, the lines just lack their `code`
  // member.
  const bool have_codes = LoadCodeTables(args.folder_utf8, &tables, &ignored);
  for (const UnitSummary& s : Summarise(rows, TargetsOf(settings))) {
    std::string line = std::string("{\"kind\":\"") + KindName(s.Stats.Kind) +
                       "\",\"unit\":" + JsonString(UnitText(s.Stats.Unit)) +
                       ",\"attempts\":" + std::to_string(s.Stats.Attempts) +
                       ",\"errors\":" + std::to_string(s.Stats.Errors) +
                       ",\"corrections\":" + std::to_string(s.Stats.Corrections) +
                       ",\"median_ms\":" + Fixed(s.MedianMs, 0) + ",\"error_rate\":" + Fixed(s.ErrorRate, 3) +
                       ",\"confidence\":" + Fixed(s.Confidence, 3) + ",\"typed_instead\":{";
    // Each typo pairs the unit typed instead with its count; at most kKeptTypos of them are
    // printed.
    for (size_t i = 0; i < s.Stats.Typos.size() && i < kKeptTypos; ++i) {
      line += (i > 0 ? "," : "") + JsonString(UnitText(s.Stats.Typos[i].first)) + ":" +
              std::to_string(s.Stats.Typos[i].second);
    }
    line += "}";
    std::string code;
    // Only characters are looked up, and a result of 0 or less leaves `code` out.
    if (have_codes && s.Stats.Kind == UnitKind::kCharacter && tables.CodeOf(s.Stats.Unit, &code) > 0) {
      line += ",\"code\":" + JsonString(code);
    }
    // The object's closing brace is added here, after the optional member.
    std::printf("%s}\n", line.c_str());
  }
  return 0;
}

// Loads the function's parameters, refuses a function that is not adaptive, and asks
// LessonForLearner for the lesson as it would be now. The database is open read-only, so asking
// does not store anything in it.
int RunAdaptive(int argc, char** argv) {
  Args args;
  const std::string error = Parse(argc, argv, true, &args);
  if (!error.empty()) return Bad("adaptive", error);
  DbConnection db;
  std::string why;
  if (!OpenDatabase(args, db, &why)) return Bad("adaptive", why);
  ExerciseParams params;
  params.Load(db, args.fid);
  const FunctionConfig config = FunctionConfig::Parse(params);
  if (config.material_mode != MaterialMode::kAdaptive && config.material_mode != MaterialMode::kAdaptive2) {
    return Bad("adaptive", "function " + std::to_string(args.fid) + " is no adaptive practice");
  }
  Random& random = SystemRandom();
  // Seeding happens before the lesson is drawn, so that the same data and seed can give the same
  // lesson. Without --seed the generator is left as it is.
  if (args.seed) random.Seed(*args.seed);
  // The Wubi lesson's words are the code table's; without the tables it
  // drills phrases and characters only.
  CodeTable tables;
  std::string ignored;
  // Tables are loaded for Wubi functions only. If loading fails, the lesson gets a null table
  // pointer instead of an error.
  const bool have_codes =
      config.ime == InputMethodKind::kWubi && LoadCodeTables(args.folder_utf8, &tables, &ignored);
  const AdaptiveLesson lesson =
      LessonForLearner(db, args.login, config, args.folder, TargetsOf(ReadSettings(args.folder)), random,
                       have_codes ? &tables : nullptr);
  std::string focus;
  for (const std::string& unit : lesson.FocusUnits)
    focus += (focus.empty() ? "" : ",") + JsonString(GbkToUtf8(unit));
  // `focus` already holds quoted, comma-separated JSON strings, so it goes between the brackets
  // unescaped; the other texts are quoted here.
  std::printf(
      "{\"fid\":%d,\"focus\":[%s],\"focus_text\":%s,\"reason\":%s,\"known_letters\":%s,\"words\":%d,"
      "\"focus_words\":%d,\"material\":%s}\n",
      args.fid, focus.c_str(), JsonString(GbkToUtf8(lesson.FocusText)).c_str(),
      JsonString(GbkToUtf8(lesson.Reason)).c_str(), JsonString(lesson.KnownLetters).c_str(), lesson.Words,
      lesson.FocusWords, JsonString(GbkToUtf8(lesson.Material)).c_str());
  return 0;
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(keystats, "keystats --folder DIR --login NAME [--from DATE] [--to DATE]",
                       "Print a learner's keystroke statistics as JSON lines, weakest unit first.",
                       RunKeyStats);
QUILLMOOR_TOOL_COMMAND(adaptive, "adaptive --folder DIR --login NAME --fid FID [--seed N]",
                       "Print the lesson an adaptive practice function gives the learner now.", RunAdaptive);

}  // namespace quillmoor::tool
