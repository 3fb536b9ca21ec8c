// The three on-screen keyboards, their key pictures and position tables.
#include <QPainter>

#include <cstring>
#include <map>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

// Draws three resting keyboards and, for most keys with an index, a separate lit picture, while a
// position table records each indexed key's top left corner. The standard board and the keypad
// turn their layouts into these records and share one face routine; the Wubi board has its own,
// which also places radicals. The index links a key to its table line and picture, so changing one
// changes the output files. Tables are gathered while a board is drawn and written after its
// picture.
struct Key {
  QRectF box;
  QString label;   // main label
  QString upper;   // shifted sign, drawn above the label
  int index = -1;  // key index of the position table, -1 for keys without one
  int finger = -1; // 0-9 as on the hand chart, -1 none
};

}  // namespace

// The table is symmetric, so matching fingers of both hands share a tint: 3 and 6 are both
// 0xfffcefd9 at places 2 and 7, shifted one inward for 3 and 6 themselves. Negative means no
// finger and gives a neutral grey; above 9 there is no check, so callers must stay within 0-9.
QColor FingerTint(int finger) {
  static const QRgb kTint[10] = {0xffece6f5, 0xffe3edf8, 0xffe2f2ea, 0xfffcefd9, 0xffeff1f3,
                                 0xffeff1f3, 0xfffcefd9, 0xffe2f2ea, 0xffe3edf8, 0xffece6f5};
  return finger < 0 ? QColor(0xfff4f6f8) : QColor(kTint[finger]);
}

namespace {

// Lays keys on a grid of 40 pixel units. Printable keys come from the row strings and the rest are
// added by hand; each row fills exactly 15 units, so widening one key means narrowing or moving
// its neighbours.
std::vector<Key> StandardKeys() {
  struct Row {
    const char* keys;     // one char per key, ' ' skipped
    const char* shifted;
    // One digit for each character of keys, matched by position. The loop stops at the end of keys
    // alone, so a shorter string here would be read past its end.
    const char* fingers;  // per key
    qreal start;          // units of the first printable key
  };
  const qreal u = 40, x0 = 10, y0 = 10;
  std::vector<Key> keys;
  // Positions and widths are in units, and the 4 pixels taken off leave the gap between keys. Q at
  // 1.5 units in row 1 lands at 70,50 and measures 36 by 36.
  auto add = [&](qreal ux, int row, qreal uw, QString label, QString upper, int index, int finger) {
    keys.push_back({QRectF(x0 + ux * u, y0 + row * u, uw * u - 4, u - 4), label, upper, index,
                    finger});
  };
  static const Row kRows[4] = {
      {"`1234567890-=", "~!@#$%^&*()_+", "0012333666789", 0},
      {"QWERTYUIOP[]\\", "           {}|", "0123366789999", 1.5},
      {"ASDFGHJKL;'", "         :\"", "01233667899", 1.75},
      {"ZXCVBNM,./", "       <>?", "0123366789", 2.25},
  };
  // Letters take 0-25, digits 30-39 and punctuation 41-51 in the order of kPunct, so '-' is 42.
  // Reordering kPunct would renumber pictures and table lines.
  auto index_of = [](char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= '0' && ch <= '9') return 30 + (ch - '0');
    static const char kPunct[] = "`-=[]\\;',./";
    for (int i = 0; kPunct[i]; ++i) {
      if (kPunct[i] == ch) return 41 + i;
    }
    return -1;
  };
  for (int row = 0; row < 4; ++row) {
    const Row& R = kRows[row];
    for (int i = 0; R.keys[i]; ++i) {
      const char ch = R.keys[i];
      const char sh = R.shifted[i];
      // The backslash starts at 13.5 units and needs 1.5 to reach the row's end at 15.
      const qreal width = (row == 1 && ch == '\\') ? 1.5 : 1;
      add(R.start + i, row, width, QString(QChar(ch)), sh == ' ' ? QString() : QString(QChar(sh)),
          index_of(ch), R.fingers[i] - '0');
    }
  }
  // Keys added with index -1 appear on the board but get no lit picture and no table line.
  add(13, 0, 2, "退格", {}, -1, 9);
  add(0, 1, 1.5, "Tab", {}, -1, 0);
  add(0, 2, 1.75, "大写", {}, -1, 0);
  add(12.75, 2, 2.25, "回车", {}, -1, 9);
  add(0, 3, 2.25, "Shift", {}, -1, 0);
  add(12.25, 3, 2.75, "Shift", {}, -1, 9);
  add(0, 4, 1.5, "Ctrl", {}, -1, -1);
  add(1.5, 4, 1.25, "Win", {}, -1, -1);
  add(2.75, 4, 1.25, "Alt", {}, -1, -1);
  // The space bar is the one hand-placed key with an index, 60, clear of the punctuation range.
  // Its empty label leaves the face blank.
  add(4, 4, 6.5, "", {}, 60, 4);
  add(10.5, 4, 1.25, "Alt", {}, -1, -1);
  add(11.75, 4, 1.5, "菜单", {}, -1, -1);
  add(13.25, 4, 1.75, "Ctrl", {}, -1, -1);
  return keys;
}

// Draws at the painter's origin and takes only the size from the key's box. Callers therefore
// translate the painter first, or paint on an image of the key's own size.
void DrawKeyFace(QPainter& p, const Key& k, const Palette& c, bool lit) {
  const QRectF box = k.box.translated(-k.box.topLeft()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor face = lit ? c["warm"] : FingerTint(k.finger);
  const QColor edge = lit ? c["bill_ink"] : c["key_edge"];
  RoundBox(p, box.adjusted(0, 0, 0, 0), 6, edge);
  // The face covers the edge-coloured box except for 1 pixel at the top and sides and 3 at the
  // bottom, which gives the key its thicker lower rim.
  RoundBox(p, box.adjusted(1, 1, -1, -3), 5, face);
  const QColor ink = lit ? c["white"] : c["ink"];
  if (!k.upper.isEmpty()) {
    p.setFont(SansFont(11));
    p.setPen(lit ? c["white"] : c["ink_soft"]);
    p.drawText(QRectF(box.left() + 4, box.top() + 1, box.width() - 8, 16), Qt::AlignLeft, k.upper);
    p.setFont(SansFont(14, lit));
    p.setPen(ink);
    p.drawText(QRectF(box.left() + 4, box.top() + 15, box.width() - 8, 18),
               Qt::AlignRight | Qt::AlignVCenter, k.label);
  } else {
    const bool word = k.label.size() > 1;
    p.setFont(SansFont(word ? 12 : 16, lit || !word));
    p.setPen(ink);
    p.drawText(box.adjusted(0, 0, 0, -2), Qt::AlignCenter, k.label);
  }
  if (k.label == "F" || k.label == "J") {
    p.setPen(QPen(lit ? c["white"] : c["ink_soft"], 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.center().x() - 5, box.bottom() - 7),
               QPointF(box.center().x() + 5, box.bottom() - 7));
  }
}

QImage KeyPicture(const Key& k, const Palette& c) {
  QImage img = Filled(int(k.box.width()), int(k.box.height()), c["page"]);
  QPainter p(&img);
  Smooth(p);
  DrawKeyFace(p, k, c, true);
  return img;
}

// Key position table lines by key index, written in index order.
using KeyTable = std::map<int, QPointF>;

// The map yields ascending indexes whatever order the keys were drawn in. Coordinates are cut to
// whole pixels and each line ends in a comma: Q gives "16,70,50,".
std::string TableText(const KeyTable& keys) {
  std::string out;
  for (const auto& [index, at] : keys) {
    out += std::to_string(index) + "," + std::to_string(int(at.x())) + "," +
           std::to_string(int(at.y())) + ",\n";
  }
  return out;
}

// The recipe's size sets only the canvas; key positions are fixed. The last keys end at x 606 and
// y 206, so a smaller canvas would cut them off.
void Standard(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const QPoint size = r.pos["KEYBOARD_1_SIZE"];
  QImage board = Filled(size.x(), size.y(), c["page"]);
  QPainter p(&board);
  Smooth(p);
  RoundBox(p, QRectF(1, 1, size.x() - 2, size.y() - 2), 12, c["white"], c["line"]);
  KeyTable table;
  for (const Key& k : StandardKeys()) {
    // Without save and restore, each key's translation would add to the one before.
    p.save();
    p.translate(k.box.topLeft());
    DrawKeyFace(p, k, c, false);
    p.restore();
    if (k.index >= 0) {
      out.Bmp("keyboard/" + std::to_string(k.index) + ".bmp", KeyPicture(k, c));
      table[k.index] = k.box.topLeft();
    }
  }
  p.end();
  out.Bmp("keyboard/kb1.bmp", board);
  out.Table("keyboard/keyboard.txt", TableText(table));
}

// Zones of the Wubi keyboard: bit order G-A, H-M, T-Q, Y-P, N-X.
int ZoneOf(char letter) {
  static const char* kZones[5] = {"GFDSA", "HJKLM", "TREWQ", "YUIOP", "NBVCX"};
  for (int z = 0; z < 5; ++z) {
    if (std::strchr(kZones[z], letter) != nullptr) return z;
  }
  // Z belongs to no zone, and ZoneTint turns -1 into the neutral grey.
  return -1;
}

QColor ZoneTint(int zone) {
  static const QRgb kTint[5] = {0xffe3edf8, 0xffe2f2ea, 0xfffcefd9, 0xffece6f5, 0xfff7e4e1};
  return zone < 0 ? QColor(0xfff4f6f8) : QColor(kTint[zone]);
}

// Unlike DrawKeyFace, this draws at the box's own position, so the painter needs no translation.
void DrawWubiKey(QPainter& p, QRectF box, char letter, const std::vector<QString>& radicals,
                 const Palette& c, bool lit) {
  box = box.adjusted(0.5, 0.5, -0.5, -0.5);
  RoundBox(p, box, 7, lit ? c["warm"] : c["key_edge"]);
  RoundBox(p, box.adjusted(1, 1, -1, -3), 6, lit ? c["warm_soft"] : ZoneTint(ZoneOf(letter)));
  // The letter sits at the top right; the top left is kept free for the code
  // order digits the keyboard writes there.
  p.setFont(SansFont(15, true));
  p.setPen(lit ? c["bill_ink"] : c["accent_dark"]);
  p.drawText(QRectF(box.left(), box.top() + 2, box.width() - 6, 18), Qt::AlignRight | Qt::AlignTop,
             QString(QChar(letter)));
  // Returning here also protects radicals[0] below, which needs at least one entry.
  if (radicals.empty()) {
    p.setFont(SansFont(11));
    p.setPen(c["ink_soft"]);
    p.drawText(box.adjusted(2, 20, -2, -4), Qt::AlignCenter, "学习键");
    return;
  }
  p.setFont(SerifFont(20, true));
  p.setPen(c["ink"]);
  p.drawText(QRectF(box.left() + 3, box.top() + 18, 26, 26), Qt::AlignCenter, radicals[0]);
  p.setPen(lit ? c["ink"] : c["ink_soft"]);
  int slot = 0;
  // Twelve slots follow the main radical: two beside it and two rows of five. Further radicals are
  // left out, since a third row would start at 69 and run past the 75 pixel box.
  for (size_t i = 1; i < radicals.size() && slot < 12; ++i, ++slot) {
    // Two cells right of the main radical, then rows of five below.
    qreal x, y;
    if (slot < 2) {
      p.setFont(SerifFont(13));
      x = box.left() + 30 + slot * 14;
      y = box.top() + 23;
    } else {
      p.setFont(SerifFont(11));
      // Slot 6 is the fifth cell of the first row, at 47.8 from the left; slot 7 wraps to the
      // second row, back at 3.
      x = box.left() + 3 + ((slot - 2) % 5) * 11.2;
      y = box.top() + 45 + ((slot - 2) / 5) * 12;
    }
    p.drawText(QRectF(x, y, slot < 2 ? 14 : 11.2, 13), Qt::AlignCenter, radicals[i]);
  }
}

void Wubi(const Recipe& r, SkinWriter& out, const std::vector<std::pair<char, std::vector<QString>>>& rad) {
  const Palette& c = r.palette;
  const QPoint size = r.pos["KEYBOARD_2_SIZE"];
  // Returns a copy of the first matching list. A letter without one gets an empty list, which
  // DrawWubiKey shows as a caption.
  auto radicals_of = [&](char letter) {
    for (const auto& [k, list] : rad) {
      if (k == letter) return list;
    }
    return std::vector<QString>();
  };
  static const char* kRows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const qreal kStart[3] = {10, 26, 50};
  const qreal pitch = 66, kw = 62, kh = 76, rowpitch = 80;
  QImage board = Filled(size.x(), size.y(), c["page"]);
  QPainter p(&board);
  Smooth(p);
  RoundBox(p, QRectF(1, 1, size.x() - 2, size.y() - 2), 12, c["white"], c["line"]);
  KeyTable table;
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; kRows[row][i]; ++i) {
      const char letter = kRows[row][i];
      const QRectF box(kStart[row] + i * pitch, 8 + row * rowpitch, kw, kh);
      DrawWubiKey(p, box, letter, radicals_of(letter), c, false);
      table[letter - 'A'] = box.topLeft();
      if (letter != 'Z') {
        QImage key = Filled(int(kw), int(kh), c["page"]);
        QPainter q(&key);
        Smooth(q);
        DrawWubiKey(q, QRectF(0, 0, kw, kh), letter, radicals_of(letter), c, true);
        q.end();
        out.Bmp("KB_WB/" + std::to_string(letter - 'A' + 1) + ".bmp", key);
      }
    }
  }
  // Zone legend beside the bottom row.
  static const char* kZoneNames[5] = {"一区 横", "二区 竖", "三区 撇", "四区 捺", "五区 折"};
  p.setFont(SansFont(12));
  for (int z = 0; z < 5; ++z) {
    // The bottom row's seventh key ends at x 508, so the chips start at 520, two to a row. Chip 3
    // sits at 596,194.
    const QRectF chip(520 + (z % 2) * 76, 8 + 2 * rowpitch + 4 + (z / 2) * 22, 72, 18);
    RoundBox(p, chip, 5, ZoneTint(z), c["key_edge"]);
    p.setPen(c["ink"]);
    p.drawText(chip, Qt::AlignCenter, kZoneNames[z]);
  }
  p.end();
  out.Bmp("KB_WB/w.bmp", board);
  out.Table("KB_WB/keyboard.txt", TableText(table));
}

// Cells are 50 pixels apart and keys 4 pixels smaller, so "5" sits at 60,116 and the two-row "+"
// is 96 high. Only the digits carry an index, equal to their value, so they alone get pictures and
// table lines.
void Keypad(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const QPoint size = r.pos["KEYBOARD_3_SIZE"];
  const qreal u = 50, x0 = 10, y0 = 16;
  struct Pad {
    qreal col, row, w, h;
    const char* label;
    int index, finger;
  };
  // Keypad fingers of the one-hand chart: 0 thumb, 1 index, 2 middle, 3 ring, 4 little.
  static const Pad kPad[] = {
      {0, 0, 1, 1, "Num", -1, 1}, {1, 0, 1, 1, "/", -1, 2}, {2, 0, 1, 1, "*", -1, 3},
      {3, 0, 1, 1, "-", -1, 4},   {0, 1, 1, 1, "7", 7, 1},  {1, 1, 1, 1, "8", 8, 2},
      {2, 1, 1, 1, "9", 9, 3},    {3, 1, 1, 2, "+", -1, 4}, {0, 2, 1, 1, "4", 4, 1},
      {1, 2, 1, 1, "5", 5, 2},    {2, 2, 1, 1, "6", 6, 3},  {0, 3, 1, 1, "1", 1, 1},
      {1, 3, 1, 1, "2", 2, 2},    {2, 3, 1, 1, "3", 3, 3},  {3, 3, 1, 2, "回车", -1, 4},
      {0, 4, 2, 1, "0", 0, 0},    {2, 4, 1, 1, ".", -1, 3},
  };
  static const int kTintFinger[5] = {5, 6, 7, 8, 9};  // keypad finger -> right-hand tint
  QImage board = Filled(size.x(), size.y(), c["page"]);
  QPainter p(&board);
  Smooth(p);
  RoundBox(p, QRectF(1, 1, size.x() - 2, size.y() - 2), 12, c["white"], c["line"]);
  KeyTable table;
  for (const Pad& k : kPad) {
    Key key{QRectF(x0 + k.col * u, y0 + k.row * u, k.w * u - 4, k.h * u - 4), k.label, {},
            k.index, kTintFinger[k.finger]};
    p.save();
    p.translate(key.box.topLeft());
    DrawKeyFace(p, key, c, false);
    p.restore();
    if (k.index >= 0) {
      out.Bmp("KB_NUM/" + std::to_string(k.index) + ".bmp", KeyPicture(key, c));
      table[k.index] = key.box.topLeft();
    }
  }
  p.end();
  out.Bmp("KB_NUM/n.bmp", board);
  out.Table("KB_NUM/keyboard.txt", TableText(table));
}

}  // namespace

void DrawKeyboards(const Recipe& r, SkinWriter& out) {
  std::vector<std::pair<char, std::vector<QString>>> rad;
  std::string ignored;
  // The radicals must be loaded before Wubi runs; the other two boards don't use them. The result
  // and error text are not checked, so drawing goes on with whatever the list holds.
  LoadRadicals(r.content / "radicals.txt", &rad, &ignored);
  Standard(r, out);
  Wubi(r, out, rad);
  Keypad(r, out);
}

}  // namespace quillmoor::tool::skin
