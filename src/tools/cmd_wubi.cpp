// quillmoor-data wubi: asks a program folder's Wubi code tables the questions
// the program asks them, for whoever checks a table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gbk.h"
#include "tools/tool_command.h"
#include "tools/tool_tables.h"
#include "typing/cells.h"
#include "wubi/code_table.h"

namespace quillmoor::tool {
namespace {

// Answers one question about a folder's Wubi tables per run. RunWubi sorts out the arguments,
// loads the CodeTable and passes it to Code, Candidates or Analyse, which print to stdout. The
// command line and the output are UTF-8 while the table works in GBK, so Code and Candidates
// convert on the way in or out; Analyse takes its file as GBK already. Mistakes go to stderr
// through Bad, whose result becomes the exit status.
int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data wubi: %s\n", message.c_str());
  return kBadInput;
}

int Code(const CodeTable& table, const std::string& utf8) {
  std::string gbk = Utf8ToGbk(utf8);
  if (utf8.empty()) return Bad("the text to look up is empty");
  // Converting there and back shows whether GBK can hold the text: a character that it lacks does
  // not return as itself.
  if (GbkToUtf8(gbk) != utf8) return Bad("'" + utf8 + "' cannot be written in GBK");
  std::string code;
  // Having no code is a valid answer, not an error: it prints -1 and the command still succeeds.
  if (table.CodeOf(gbk, &code) < 0) {
    std::printf("-1\n");
  } else {
    std::printf("%s\n", code.c_str());
  }
  return 0;
}

int Candidates(const CodeTable& table, const std::string& code) {
  // Checked before the table is asked: "ab" passes, while "", "Ab" and a code longer than kMaxCode
  // are refused.
  bool letters = !code.empty() && code.size() <= CodeTable::kMaxCode &&
                 code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
  if (!letters) return Bad("'" + code + "' is not a code (1 to 4 lower-case letters)");
  std::vector<std::string> list;
  table.Candidates(code, &list);
  for (const std::string& text : list) std::printf("%s\n", GbkToUtf8(text).c_str());
  return 0;
}

int Analyse(const CodeTable& table, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Bad("cannot read " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without a NUL, find returns npos, the largest size_t, and min keeps the full length; with one,
  // "ab", NUL, "cd" is cut to 2 bytes.
  text.resize(std::min(text.size(), text.find('\0')));  // material ends at the first NUL
  const ByteString cells = EncodeCells(text.data(), static_cast<int>(text.size()));
  const MaterialAnalysis a = table.AnalyseMaterial(cells.View());
  std::printf("总字数：%d\n汉字数：%d\n一级简码：%d\n二级简码：%d\n三级简码：%d\n四码：%d\n", a.total,
              a.chinese, a.code1, a.code2, a.code3, a.code4);
  return 0;
}

int RunWubi(int argc, char** argv) {
  std::string folder;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0) {
      if (i + 1 >= argc) return Bad("--folder needs a folder");
      folder = argv[++i];
    } else {
      // Any argument other than --folder is kept as a plain word, even one with a leading dash, so
      // a mistyped option is usually caught by the count below.
      args.emplace_back(argv[i]);
    }
  }
  // Comes before the tables are loaded, so a usage mistake is reported even where no tables can be
  // found. It also leaves "analyse" as the only word that can reach the last return.
  if (args.size() != 2 || (args[0] != "code" && args[0] != "candidates" && args[0] != "analyse")) {
    return Bad("usage: wubi code TEXT | wubi candidates CODE | wubi analyse FILE [--folder DIR]");
  }
  CodeTable table;
  std::string error;
  if (!LoadCodeTables(folder, &table, &error)) return Bad(error);
  if (args[0] == "code") return Code(table, args[1]);
  if (args[0] == "candidates") return Candidates(table, args[1]);
  return Analyse(table, args[1]);
}

}  // namespace

QUILLMOOR_TOOL_COMMAND(wubi,
                       "code TEXT | candidates CODE | analyse FILE [--folder DIR]",
                       "Print a text's Wubi code, a code's candidates in order, or a GBK "
                       "material file's analysis counts.",
                       RunWubi);

}  // namespace quillmoor::tool
