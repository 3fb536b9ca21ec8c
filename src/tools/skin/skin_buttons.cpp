// Button pictures in three states and the button image table.
#include <QPainter>

#include <fstream>
#include <sstream>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

// One line of buttons.txt. The size serves both the table and the drawn pictures, so w and h must
// be above zero.
struct ButtonRow {
  int group = 0;
  int id = 0;
  std::string style;
  int x = 0, y = 0, w = 0, h = 0;
  QString label;     // first line
  QString subtitle;  // after '|', big tiles only
};

// The first bad line ends the load, with file and line number in *error. Rows read before it stay
// in *rows, so they are of use only after true.
bool LoadButtons(const std::filesystem::path& file, std::vector<ButtonRow>* rows,
                 std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the CR of a CR LF file on the line, where it would end up in the label.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#') continue;
    std::istringstream words(line);
    ButtonRow b;
    std::string label;
    // The label is the rest of the line; it may hold spaces.
    if (!(words >> b.group >> b.id >> b.style >> b.x >> b.y >> b.w >> b.h) ||
        !std::getline(words >> std::ws, label) || label.empty() || b.w <= 0 || b.h <= 0) {
      *error = file.string() + ":" + std::to_string(number) + ": bad button line";
      return false;
    }
    const QString text = QString::fromStdString(label);
    // "Words|Easy" gives label Words and subtitle Easy; without a '|' the subtitle is empty. The
    // second call takes all that follows the first '|'.
    b.label = text.section('|', 0, 0);
    b.subtitle = text.section('|', 1);
    rows->push_back(b);
  }
  return true;
}

// A default QColor is invalid and stands for nothing to draw. The colour in under is what the
// picture is flattened onto, so it has to match what lies beneath the button.
struct Look {
  QColor fill, outline, text, under;
  int radius = 8;
  int font = 14;
  bool bold = false;
};

// The three states of a style: 0 normal, 1 hover, 2 pressed.
Look LookOf(const Palette& c, const ButtonRow& b, int state) {
  Look k;
  // The control with id 2 turns to warm colours on hover and when pressed, where other ctrl
  // buttons turn to accent ones.
  const bool exit = b.style == "ctrl" && b.id == 2;
  if (b.style == "ctrl") {
    k.under = c["white"];
    k.radius = 14;
    k.font = 13;
    k.fill = state == 0 ? c["white"] : state == 1 ? (exit ? c["warm_soft"] : c["accent_soft"])
                                                  : (exit ? c["warm"] : c["accent"]);
    k.outline = state == 0 ? c["line"] : state == 1 ? (exit ? c["warm"] : c["accent_mid"]) : QColor();
    k.text = state == 2 ? c["white"] : state == 1 && exit ? c["bill_ink"] : c["ink"];
  } else if (b.style == "bar") {
    k.under = c["accent_soft"];
    k.radius = 9;
    k.font = 16;
    // At rest a bar button has no fill, so only its label shows on the bar's own colour,
    // accent_soft.
    k.fill = state == 0 ? QColor() : state == 1 ? c["white"] : c["accent"];
    k.outline = state == 1 ? c["accent_mid"] : QColor();
    k.text = state == 2 ? c["white"] : state == 1 ? c["accent_dark"] : c["ink"];
    k.bold = state != 0;
  } else if (b.style == "back") {
    k.under = c["page"];
    k.radius = 18;
    k.font = 15;
    k.fill = state == 0 ? c["white"] : state == 1 ? c["accent_soft"] : c["accent"];
    k.outline = state == 2 ? QColor() : state == 1 ? c["accent_mid"] : c["line"];
    k.text = state == 2 ? c["white"] : c["accent_dark"];
  } else if (b.style == "utility") {
    k.under = c["white"];
    k.radius = 8;
    k.font = 14;
    k.fill = state == 0 ? c["accent_soft"] : state == 1 ? c["accent_mid"] : c["accent_dark"];
    k.outline = state == 0 ? c["typed_frame"] : QColor();
    k.text = state == 0 ? c["accent_dark"] : c["white"];
  } else if (b.style == "home") {
    k.under = c["white"];
    k.radius = 23;
    k.font = 17;
    k.fill = state == 0 ? c["white"] : state == 1 ? c["accent_soft"] : c["accent"];
    k.outline = state == 2 ? QColor() : c["accent_mid"];
    k.text = state == 2 ? c["white"] : c["accent_dark"];
  } else if (b.style == "big") {
    k.under = c["white"];
    k.radius = 18;
    k.font = 28;
    k.bold = true;
    k.fill = state == 0 ? c["accent"] : state == 1 ? c["accent_mid"] : c["accent_dark"];
    k.text = c["white"];
  } else {  // ime
    // Any style name not matched above ends up here too, without an error.
    k.under = c["accent_dark"];
    k.radius = 7;
    k.font = 15;
    k.fill = state == 0 ? c["accent"] : state == 1 ? c["accent_mid"] : c["warm"];
    k.text = c["white"];
    k.bold = true;
  }
  return k;
}

QImage DrawButton(const Palette& c, const ButtonRow& b, int state) {
  const Look k = LookOf(c, b, state);
  QImage art = Canvas(b.w, b.h);
  QPainter p(&art);
  Smooth(p);
  // Pressed pictures sit one pixel lower, as if pushed in.
  const qreal push = state == 2 ? 1 : 0;
  QRectF box(0, push, b.w, b.h - push);
  if (b.style == "big") {
    // Adding push to the bottom lets the big tile move without shrinking: at height 100 it spans 2
    // to 94 normally and 3 to 95 when pressed. The margins leave room for the hover shadow.
    box = box.adjusted(3, 2, -3, -6 + push);
    if (state == 1) SoftShadow(p, box, k.radius, 5);
  }
  if (k.fill.isValid()) RoundBox(p, box, k.radius, k.fill, k.outline);
  if (b.style == "big") {
    // A large faint sign of the family on the right of the tile.
    p.setFont(SerifFont(64, true));
    QColor faint = c["white"];
    faint.setAlpha(state == 2 ? 40 : 56);
    p.setPen(faint);
    p.drawText(QRectF(box.right() - 120, box.top(), 110, box.height()), Qt::AlignCenter,
               b.id == 4 ? "Aa" : "文");
    p.setFont(SansFont(k.font, true));
    p.setPen(k.text);
    p.drawText(QRectF(box.left() + 26, box.top() + 22, 220, 40), Qt::AlignLeft | Qt::AlignVCenter,
               b.label);
    p.setFont(SansFont(14));
    p.drawText(QRectF(box.left() + 27, box.top() + 70, 240, 24), Qt::AlignLeft | Qt::AlignVCenter,
               b.subtitle);
  } else {
    QString text = b.label;
    if (b.style == "back") text = QStringLiteral("‹  ") + text;
    CentreText(p, box, text, SansFont(k.font, k.bold), k.text);
  }
  p.end();
  return Flatten(art, k.under);
}

std::string Rect(int x, int y, int w, int h) {
  return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
         std::to_string(h) + ",";
}

}  // namespace

// The recipe is read in full before the first picture goes out, so a bad line stops this step with
// nothing written. Then each button yields three pictures and one table row, and the table is
// handed over last.
bool DrawButtons(const Recipe& r, SkinWriter& out, std::string* error) {
  std::vector<ButtonRow> rows;
  if (!LoadButtons(r.content / "buttons.txt", &rows, error)) return false;
  // Sorting makes the table order depend on group and id, not on the order of the recipe lines.
  std::sort(rows.begin(), rows.end(), [](const ButtonRow& a, const ButtonRow& b) {
    return a.group != b.group ? a.group < b.group : a.id < b.id;
  });
  std::string table;
  for (const ButtonRow& b : rows) {
    const std::string stem = "button/" + std::to_string(b.group) + "_" + std::to_string(b.id) + "_";
    std::string names;
    for (int state = 0; state < 3; ++state) {
      const std::string name = stem + std::to_string(state) + ".bmp";
      out.Bmp(name, DrawButton(r.palette, b, state));
      std::string program_name = name;
      // The picture is handed over under a forward-slash name, but the table lists it with
      // backslashes.
      std::replace(program_name.begin(), program_name.end(), '/', '\\');
      names += program_name + ",";
    }
    const std::string rect = Rect(b.x, b.y, b.w, b.h);
    // 2 + 3 + 3 * 4 + 4 = 21 fields. A button at (10, 5) of 100 x 30 writes 10,5,100,30 three
    // times and then the hit corners 10,5,110,35, where right and bottom lie one past the last
    // pixel.
    table += std::to_string(b.group) + "," + std::to_string(b.id) + "," + names + rect + rect +
             rect + std::to_string(b.x) + "," + std::to_string(b.y) + "," +
             std::to_string(b.x + b.w) + "," + std::to_string(b.y + b.h) + ",\n";
  }
  out.Table("image_info.txt", table);
  return true;
}

}  // namespace quillmoor::tool::skin
