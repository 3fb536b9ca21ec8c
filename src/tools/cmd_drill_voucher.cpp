// quillmoor-data drill voucher: the voucher drill over a program folder's
// voucher books.
#include "drills/voucher_drill.h"
#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "tools/drill_driver.h"

namespace quillmoor::tool {
namespace {

// Turns command-line settings into a voucher drill and runs it by text commands. Settings and the
// optional book are checked first; then the drill is built on the driver's page, prompter, clock
// and random source, given its settings, initialised and pointed at the chosen book.
// RunDrillCommands then drives it through two callbacks, one applying a command, the other
// reporting state as JSON members.
constexpr const char* kName = "voucher";

// `book` is a row of info.txt: its index, or its display or book name.
int FindBook(const std::vector<VoucherBook>& books, const std::string& utf8) {
  // A number is returned as the index without a range check; RunVoucherDrill makes that check.
  if (std::optional<int> n = WholeNumber(utf8)) return *n;
  // Names are compared as GBK bytes, so the argument is converted first. With duplicate names the
  // first row wins.
  const std::string gbk = Utf8ToGbk(utf8);
  for (size_t i = 0; i < books.size(); ++i) {
    if (books[i].display_name == gbk || books[i].book_name == gbk) return static_cast<int>(i);
  }
  return -1;
}

std::string Command(VoucherDrill& d, const std::string& word, const std::string& rest) {
  if (word != "key") return "unknown command " + word;
  return RunDriverKey(d, rest, {[&](char c) { d.TypeChar(c); }, [&] { d.Backspace(); }, [&] { d.Enter(); }});
}

}  // namespace

int RunVoucherDrill(int argc, char** argv) {
  DrillArgs args;
  std::string error = ParseDrillArgs(argc, argv, &args);
  if (!error.empty()) return DrillBad(kName, error);
  VoucherSettings block;
  std::string book;
  const DrillFields fields = {{"start_page", &block.start_page}, {"start_item", &block.start_item},
                              {"random", &block.random}, {"pages", &block.page_count}};
  for (const auto& [name, value] : args.sets) {
    bool known = false;
    // `book` is kept as text and bypasses the field table, since its row can be looked up only
    // once the drill exists.
    error = name == "book" ? "" : SetDrillField(fields, name, value, &known);
    if (name == "book") {
      book = value;
    } else if (!known) {
      error = "unknown field " + name + " (book, start_page, start_item, random, pages)";
    }
    if (!error.empty()) return DrillBad(kName, error);
  }

  DriverContext context;
  VoucherDrill drill(context.page, context.prompter, context.clock, context.random, args.folder);
  drill.SetSettings(block);
  drill.Init();
  if (!book.empty()) {
    const int row = FindBook(drill.Books(), book);
    // With three books, rows 0 to 2 pass, while 3 and the -1 of a failed search are refused.
    if (row < 0 || row >= static_cast<int>(drill.Books().size())) return DrillBad(kName, "no book " + book);
    drill.SelectBook(row);
  }
  return RunDrillCommands(
      kName, drill, [&](const std::string& w, const std::string& r) { return Command(drill, w, r); },
      [&] {
        return CountersJson(drill, context.page) +
               ",\"timer_state\":" + std::to_string(static_cast<int>(drill.State())) +
               ",\"current_page\":" + std::to_string(drill.CurrentPage()) +
               ",\"typed\":" + JsonString(drill.Typed()) +
               ",\"status\":" + JsonString(GbkToUtf8(drill.StatusText()));
      });
}

}  // namespace quillmoor::tool
