// quillmoor-data ime: types keys from standard input into the built-in Wubi
// input method over a program folder's code tables and prints, for each, the
// text it yields and the state the input-method strip then shows.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "foundation/json_text.h"
#include "platform/gbk.h"
#include "tools/tool_command.h"
#include "tools/tool_tables.h"
#include "wubi/code_table.h"
#include "wubi/wubi_input.h"

namespace quillmoor::tool {
namespace {

int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data ime: %s\n", message.c_str());
  return kBadInput;
}

// One input line: the GBK bytes of a key, or a button to click.
struct ImeInput {
  std::string bytes;
  int button = 0;
};

std::optional<ImeInput> ParseLine(const std::string& line) {
  ImeInput in;
  if (line == "space") {
    in.bytes = " ";
  } else if (line == "enter") {
    in.bytes = "\r";
  } else if (line == "backspace") {
    in.bytes = "\b";
  } else if (line.rfind("button ", 0) == 0) {
    const std::string id = line.substr(7);
    if (id.size() != 4 || id < "1001" || id > "1007") return std::nullopt;
    in.button = std::stoi(id);
  } else {
    // Exactly one character that GBK can hold.
    std::string gbk = Utf8ToGbk(line);
    bool one = gbk.size() == 1 || (gbk.size() == 2 && static_cast<unsigned char>(gbk[0]) >= 0x81);
    if (line.empty() || line[0] == '\0' || !one || GbkToUtf8(gbk) != line) return std::nullopt;
    in.bytes = gbk;
  }
  return in;
}

void PrintState(const WubiInput& ime, const std::string& result) {
  std::string out = "{\"result\":" + JsonString(GbkToUtf8(result)) +
                    ",\"code\":" + JsonString(ime.Code()) + ",\"candidates\":[";
  const auto& list = ime.CandidateList();
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + JsonString(GbkToUtf8(list[i]));
  out += "],\"line\":" + JsonString(GbkToUtf8(ime.CandidateLine())) +
         ",\"chinese\":" + std::to_string(ime.Chinese()) +
         ",\"full_width\":" + std::to_string(ime.FullWidth()) +
         ",\"chinese_punct\":" + std::to_string(ime.ChinesePunct()) +
         ",\"quote\":" + std::to_string(ime.Quote()) + "}\n";
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);  // a line per key, also when driven interactively
}

int RunIme(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") != 0) return Bad(std::string("unknown argument ") + argv[i]);
    if (i + 1 >= argc) return Bad("--folder needs a folder");
    folder = argv[++i];
  }
  CodeTable table;
  std::string error;
  if (!LoadCodeTables(folder, &table, &error)) return Bad(error);

  WubiInput ime(&table);
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::optional<ImeInput> in = ParseLine(line);
    if (!in) {
      return Bad("line " + std::to_string(number) + ": '" + line +
                 "' is not a key (one character, space, enter, backspace or button 1001..1007)");
    }
    std::string result;
    if (in->button != 0) ime.Click(in->button);
    for (char b : in->bytes) result += ime.TranslateKey(static_cast<unsigned char>(b));
    PrintState(ime, result);
  }
  return 0;
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(ime, "[--folder DIR] < KEYS",
                       "Type keys (one a line: a character, space, enter, backspace or "
                       "button 1001..1007) into the Wubi input method and print its result and "
                       "state as JSON lines.",
                       RunIme);

}  // namespace quillmoor::tool
