// quillmoor-data drill bill: the bill drill, its bills generated from a
// seeded generator or given with `bill`.
#include "drills/bill_drill.h"
#include "foundation/json_text.h"
#include "tools/drill_driver.h"

namespace quillmoor::tool {
namespace {

constexpr const char* kName = "bill";

// An empty string is refused too, which is how ParseBill catches missing amounts and factors.
bool IsDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "A,B,..." of stored digit strings; lines written "F1*F2".
std::optional<Bill> ParseBill(const std::string& text) {
  Bill bill;
  size_t start = 0;
  // The comparison includes the end of the text so that an empty last item is still looked at. For
  // "12," the second round starts at 3, the text's size, finds an empty item and refuses the bill;
  // empty text is refused the same way.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    const size_t star = item.find('*');
    if (star == std::string::npos) {
      if (!IsDigits(item)) return std::nullopt;
      bill.amounts.push_back(item);
    } else {
      // Split at the first star only: "2*3*4" gives 2 and "3*4", and the second part fails the
      // digit check.
      BillLine line{item.substr(0, star), item.substr(star + 1)};
      if (!IsDigits(line.first) || !IsDigits(line.second)) return std::nullopt;
      bill.lines.push_back(line);
    }
    start = comma + 1;
  }
  // A bill holds either plain amounts or factor pairs, so "12,3*4" is refused although both items
  // are valid by themselves.
  if (!bill.amounts.empty() && !bill.lines.empty()) return std::nullopt;
  return bill;
}

// Carries out one command and returns an error message, or an empty string when it was accepted. A
// bill that does not parse leaves the drill untouched.
std::string Command(BillDrill& d, const std::string& word, const std::string& rest) {
  if (word == "text") {
    // The text replaces the whole content of the edit, whereas a typed character is appended to
    // it.
    d.EditChanged(rest);
    return "";
  }
  if (word == "bill") {
    std::optional<Bill> bill = ParseBill(rest);
    if (!bill) return "a bill is amounts or F1*F2 lines of digits, comma-separated";
    d.SetBill(*bill);
    return "";
  }
  if (word != "key") return "unknown command " + word;
  // A key changes the edit's text, as the drill's hidden edit reports it.
  return RunDriverKey(d, rest,
                      {[&](char c) { d.EditChanged(d.EditText() + c); },
                       [&] {
                         // Works on a copy and hands it over through EditChanged, as typing does.
                         // On an empty edit the drill is still told, with the text unchanged.
                         std::string edit = d.EditText();
                         if (!edit.empty()) edit.pop_back();
                         d.EditChanged(edit);
                       },
                       [&] { d.Enter(); }});
}

std::string AmountsJson(const Bill& bill) {
  std::string out = "[";
  for (const std::string& a : bill.amounts) out += (out.size() > 1 ? "," : "") + JsonString(a);
  for (const BillLine& l : bill.lines) {
    out += (out.size() > 1 ? "," : "") + JsonString(l.first + "*" + l.second);
  }
  return out + "]";
}

}  // namespace

int RunBillDrill(int argc, char** argv) {
  DrillArgs args;
  std::string error = ParseDrillArgs(argc, argv, &args);
  if (!error.empty()) return DrillBad(kName, error);
  BillSettings s;
  int32_t type = 0;
  // The table points into s and type, so setting a field changes them directly. That is why the
  // drill is constructed only after the loop below; fields not named keep their defaults.
  const DrillFields fields = {
      {"unit_decimals", &s.unit_decimals}, {"quantity_decimals", &s.quantity_decimals},
      {"digits", &s.digits},               {"timing", &s.timing},
      {"seconds", &s.seconds},             {"count", &s.count},
      {"decimal_point", &s.decimal_point}, {"enter_operator", &s.enter_operator},
      {"type", &type}};
  for (const auto& [name, value] : args.sets) {
    bool known = false;
    error = SetDrillField(fields, name, value, &known);
    if (error.empty() && !known) error = "unknown field " + name;
    // Checked right after type is set, so an out-of-range value never reaches the drill's
    // constructor.
    if (error.empty() && name == "type" && (type < 0 || type > 5)) error = "type must be 0 to 5";
    if (!error.empty()) return DrillBad(kName, error);
  }

  // Declared before the drill, which is built from its members, so it is destroyed after the
  // drill.
  DriverContext context;
  BillDrill drill(context.page, context.prompter, context.clock, context.random, type, s);
  return RunDrillCommands(
      kName, drill, [&](const std::string& w, const std::string& r) { return Command(drill, w, r); },
      [&] {
        return CountersJson(drill, context.page) +
               ",\"state\":" + std::to_string(static_cast<int>(drill.State())) +
               ",\"current\":" + std::to_string(drill.Current()) +
               ",\"typed\":" + JsonString(drill.Typed()) +
               ",\"first_factor\":" + JsonString(drill.FirstFactor()) +
               ",\"amounts\":" + AmountsJson(drill.CurrentBill());
      });
}

}  // namespace quillmoor::tool
