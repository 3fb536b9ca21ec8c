#pragma once

// Helpers for the typing tests: cells from UTF-8 text, a listener that
// records results in a readable notation, and an area with a fixed metric.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "typing/input_area.h"
#include "typing/recording_display.h"

namespace quillmoor::testing {

inline ByteString Cells(const std::string& utf8) { return EncodeCells(ByteString(Gbk(utf8))); }

// A cell as text: the character, "LB" for a line break, "SP" for the ASCII space.
inline std::string CellText(Cell c) {
  if (c.IsEmpty()) return "";
  if (c == kLineBreakCell) return "LB";
  if (c == kSpaceCell) return "SP";
  if (c.First() == 0) return std::string(1, static_cast<char>(c.Second()));
  return GbkToUtf8(std::string{static_cast<char>(c.First()), static_cast<char>(c.Second())});
}

// Lines of a cell string as text joined by "/", line breaks as "|".
inline std::string LinesText(const ByteString& cells, const std::vector<LineSpan>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "/";
    for (int k = lines[i].first; k < lines[i].first + lines[i].count; ++k) {
      Cell c = CellAt(cells, k);
      out += c == kLineBreakCell ? "|" : c == kSpaceCell ? " " : CellText(c);
    }
  }
  return out;
}

// Records CellTyped as "a+1", "LB-3", "BS0", separated by spaces.
class ResultRecorder : public InputAreaListener {
 public:
  void KeyInput(unsigned char byte, std::string& buffer) override {
    if (filter) filter(byte, buffer);
  }
  void CellTyped(uint16_t code, int result) override {
    if (!text.empty()) text += " ";
    text += code == kBackspaceCode ? "BS" : CellText(Cell::FromCode(code));
    char delta[16];
    std::snprintf(delta, sizeof delta, result > 0 ? "+%d" : "%d", result);
    text += delta;
    if (after) after(code, result);
  }
  std::string text;
  std::function<void(unsigned char, std::string&)> filter;
  std::function<void(uint16_t, int)> after;
};

struct AreaOptions {
  int width = 600;
  bool compare = true;
  bool line_break = false;
  int layout_type = 0;
  int scroll_mode = 0;
  int rows = 6;
};

// An InputArea over 12/24 px cells with a recording display and listener.
struct TestArea {
  explicit TestArea(const std::string& material_utf8, AreaOptions o = {}) {
    area.SetView(o.layout_type, o.scroll_mode, o.rows);
    area.SetLineWidths(o.width, o.width);
    area.SetCompareMode(o.compare);
    area.SetLineBreakMode(o.line_break);
    area.SetAccepting(true);
    area.ResetArea();
    area.SetMaterial(Cells(material_utf8));
  }
  // Each GBK byte of the text through TypeByte ("\b" backspace, "\r" Enter).
  void Type(const std::string& utf8) {
    for (char b : Gbk(utf8)) area.TypeByte(static_cast<unsigned char>(b));
  }
  std::string Typed() const { return LinesText(area.TypedText(), area.TypedLines()); }
  std::string Lines() const { return LinesText(area.Material(), area.MaterialLines()); }

  FixedCellMeasure measure{12, 24};
  RecordingDisplay display;
  ResultRecorder results;
  InputArea area{&measure, &display, &results};
};

}  // namespace quillmoor::testing
