#include "exercise/material.h"

#include <vector>

#include "platform/gbk.h"
#include "platform/random.h"
#include "typing/cells.h"

namespace quillmoor {
namespace {

constexpr size_t kGeneratedBytes = 9999;  // generation stops once it is past this
constexpr int kMaxDrawnLines = 10000;
constexpr size_t kRepeatedBytes = 10000;
constexpr int kRangeSwaps = 10000;
constexpr int kCellsPerMinute = 400;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendCells(std::string& out, const ByteString& cells, int first, int count) {
  out.append(cells.Data() + 2 * first, static_cast<size_t>(2 * count));
}

const std::string& LineBreakBytes() {
  static const std::string bytes("\r\n");
  return bytes;
}

// Rotation at cell p: the cells from p on, a line break for article material
// when something stands before it, then the cells before p without the line
// break that ends them. A start just behind the last line break (p == n)
// leaves that line break out too: kept, it would end the material with a
// line that Enter can never leave.
void AppendRotation(std::string& out, const ByteString& cells, int p, bool article) {
  const int n = CellCount(cells);
  if (article && !out.empty()) out += LineBreakBytes();
  if (p <= 0 || p > n) {
    AppendCells(out, cells, 0, n);
    return;
  }
  AppendCells(out, cells, p, n - p);
  int head = p;
  if (CellAt(cells, head - 1) == kLineBreakCell) --head;
  if (article && head > 0 && p < n) out += LineBreakBytes();
  AppendCells(out, cells, 0, head);
}

}  // namespace

std::string TextUpToNul(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\0'));
}

bool MaterialFileText(const std::string& bytes, std::string* text) {
  return TextFileToGbk(TextUpToNul(bytes), text);
}

std::string MaterialSeparator(const std::string& value) {
  static const std::string enter = Gbk("回车");
  static const std::string space = Gbk("空格");
  if (value == enter) return LineBreakBytes();
  if (value == space) return " ";
  return value;
}

std::string GenerateFromLines(const std::string& file, const std::string& separator, int interval,
                              Random& random) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", start)) {
    lines.push_back(file.substr(start, at - start));
    start = at + 2;
  }
  if (lines.empty()) return std::string();
  const std::string suffix = file.substr(start);
  std::string out;
  size_t total = 0;
  int counter = 1;
  for (int i = 0; i < kMaxDrawnLines; ++i) {
    const std::string& line = lines[static_cast<size_t>(random.Next()) % lines.size()];
    out += line;
    out += suffix;
    total += line.size() + suffix.size();
    if (total > kGeneratedBytes) break;
    if (interval > 0) {
      if (counter >= interval) {
        out += separator;
        counter = 1;
      } else {
        ++counter;
      }
    }
  }
  out += ' ';
  return out;
}

std::string ResumeFromPosition(const std::string& file, int position, int* start_offset) {
  *start_offset = 0;
  if (file.empty()) return std::string();
  const int n = static_cast<int>(file.size());
  *start_offset = position > 0 ? position % n : 0;
  size_t from = static_cast<size_t>(*start_offset);
  while (from < file.size() && IsBlank(file[from])) ++from;
  // The offset stands behind the blanks, so that adding the bytes typed to it
  // gives the place reached in the file.
  if (from < file.size()) *start_offset = static_cast<int>(from);
  std::string out = file.substr(from);
  while (out.size() < kRepeatedBytes) out += file;
  return out;
}

std::string RangeMaterial(const std::string& file, bool shuffle, Random& random) {
  if (file.empty()) return std::string();
  std::string text = file;
  if (shuffle) {
    const int length = static_cast<int>(text.size());
    const int cells = length / 2;  // an odd last byte is no whole cell and stays put
    for (int i = 0; i < kRangeSwaps; ++i) {
      const int a = (random.Next() % length) / 2;
      const int b = (random.Next() % length) / 2;
      if (a >= cells || b >= cells) continue;
      std::swap(text[2 * a], text[2 * b]);
      std::swap(text[2 * a + 1], text[2 * b + 1]);
    }
  }
  std::string out;
  while (out.size() < kRepeatedBytes) out += text;
  return out;
}

int CellsToBytes(const ByteString& material, int cells) {
  int bytes = 0;
  const int n = std::min(cells, CellCount(material));
  for (int i = 0; i < n; ++i) bytes += CellAt(material, i).First() == 0 ? 1 : 2;
  return bytes;
}

int RandomParagraphStart(const ByteString& cells, Random& random) {
  const int n = CellCount(cells);
  const int k = random.Next() % 100;
  int p = 0;
  for (int i = 0; i < k; ++i) {
    int found = -1;
    for (int c = p; c < n; ++c) {
      if (CellAt(cells, c) == kLineBreakCell) {
        found = c;
        break;
      }
    }
    p = found >= 0 ? found + 1 : 0;
  }
  return p;
}

ByteString ArrangeCells(const ByteString& cells, const Arrangement& how, Random& random) {
  const int n = CellCount(cells);
  if (n == 0 || (!how.repeat && !how.random_start)) return cells;
  std::string out;
  if (!how.repeat) {
    AppendRotation(out, cells, RandomParagraphStart(cells, random), how.article);
    return ByteString(out);
  }
  const size_t target = static_cast<size_t>(how.practice_seconds / 60) * kCellsPerMinute * 2;
  if (!how.random_start) {
    AppendCells(out, cells, 0, n);
    while (out.size() < target) {
      if (how.article) out += LineBreakBytes();
      AppendCells(out, cells, 0, n);
    }
    return ByteString(out);
  }
  do {
    AppendRotation(out, cells, RandomParagraphStart(cells, random), how.article);
  } while (out.size() < target);
  return ByteString(out);
}

std::string ArticleTitle(const std::string& file_name) {
  std::string title = file_name;
  if (title.size() > 4) {
    std::string ending = title.substr(title.size() - 4);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ending == ".txt") title.resize(title.size() - 4);
  }
  // A GBK trail byte may be 0x5F, the underscore: a two-byte character is
  // stepped over whole.
  for (size_t i = 0; i < title.size(); ++i) {
    if (static_cast<unsigned char>(title[i]) >= 0x80) {
      ++i;
    } else if (title[i] == '_') {
      title[i] = ' ';
    }
  }
  return title;
}

}  // namespace quillmoor
