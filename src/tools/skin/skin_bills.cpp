// Bill forms of the bill drill, the arrow, the keypad reminder and the cell
// position files. All coordinates of the position files are relative to the
// bill picture; the digit cells of every form share the same columns.
#include <QPainter>

#include <cstring>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

// The drawing code and the position files share these constants, so a change here moves the
// printed cells and the written coordinates together. The literal offsets inside the functions do
// not follow.
constexpr int kW = 660, kH = 340;
// The columns end at 400 + 10 * 22 = 620, which leaves 40 px to the right edge of the picture.
constexpr int kCellX = 400, kCellW = 22;    // ten digit columns from here
constexpr int kOneTop = 216, kOneH = 30;    // the amount row of the one-amount forms
constexpr int kListTop = 77, kListH = 19;   // first row and pitch of the list forms
constexpr int kLineTop = 92, kLineH = 34;   // first line and pitch of the line forms
// Each lies 6 px left of a column border in LineForm (380 and 520). Those borders are literals
// there, so both places have to change together.
constexpr int kQtyRight = 374, kPriceRight = 514;
constexpr int kDigitDx = 6, kDigitDy = 3;   // where a digit is written inside its cell

// Borrows the painter and palette, so it must not outlive them. Line and Text set the painter's
// pen, and Text its font, without restoring them; code that draws on d.p directly has to set its
// own pen first.
struct Pen {
  QPainter& p;
  const Palette& c;
  void Line(qreal x1, qreal y1, qreal x2, qreal y2, qreal w = 1) {
    p.setPen(QPen(c["bill_line"], w));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  void Text(const QRectF& r, const QString& t, int px, int align = Qt::AlignCenter,
            bool bold = false) {
    p.setFont(SerifFont(px, bold));
    p.setPen(c["bill_ink"]);
    p.drawText(r, align, t);
  }
};

void Paper(Pen& d, const QString& title, const QString& note) {
  RoundBox(d.p, QRectF(1, 1, kW - 2, kH - 2), 8, d.c["bill_paper"], d.c["bill_line"]);
  d.Text(QRectF(0, 8, kW, 32), title, 24, Qt::AlignCenter, true);
  // Double rule under the title, 180 px wide and centred: x runs from 240 to 420.
  d.Line(kW / 2.0 - 90, 42, kW / 2.0 + 90, 42);
  d.Line(kW / 2.0 - 90, 45, kW / 2.0 + 90, 45);
  d.Text(QRectF(kW - 250, 16, 222, 22), note, 13, Qt::AlignRight | Qt::AlignVCenter);
}

// The ten digit columns between top and bottom, with their unit header above.
void DigitColumns(Pen& d, qreal header_top, qreal top, qreal bottom) {
  static const char* kUnits[10] = {"千", "百", "十", "万", "千", "百", "十", "元", "角", "分"};
  for (int i = 0; i < 10; ++i) {
    d.Text(QRectF(kCellX + i * kCellW, header_top, kCellW, top - header_top), kUnits[i], 12);
  }
  for (int i = 0; i <= 10; ++i) {
    const bool strong = i == 0 || i == 10 || i == 8;
    const bool group = i == 1 || i == 4;
    d.p.setPen(QPen(strong ? d.c["bill_line"] : group ? d.c["bill_line"].lighter(120)
                                                      : d.c["bill_line"].lighter(140),
                    strong ? 1.4 : 1));
    d.p.drawLine(QPointF(kCellX + i * kCellW, header_top), QPointF(kCellX + i * kCellW, bottom));
  }
}

QImage OneAmount(const Palette& c, bool bank) {
  QImage art = Canvas(kW, kH);
  QPainter p(&art);
  Smooth(p);
  Pen d{p, c};
  if (!bank) {
    Paper(d, "收 款 收 据", "No. 0012873");
    static const char* kRows[3] = {"交款单位", "收款事由", "人民币（大写）"};
    for (int i = 0; i < 3; ++i) {
      // Rows start at 80, 118 and 156. The last rule, at 182, stays clear of the digit header that
      // begins at 198.
      const qreal y = 80 + i * 38;
      d.Text(QRectF(28, y, 130, 26), kRows[i], 15, Qt::AlignLeft | Qt::AlignVCenter);
      d.Line(150, y + 26, kW - 30, y + 26);
    }
  } else {
    Paper(d, "银 行 进 账 单", "2026年   月   日");
    d.Line(24, 74, kW - 24, 74);
    d.Line(kW / 2.0, 74, kW / 2.0, 194);
    static const char* kSide[2] = {"出票人", "收款人"};
    static const char* kRows[3] = {"全  称", "账  号", "开户银行"};
    for (int s = 0; s < 2; ++s) {
      // The two halves start at x = 24 and x = 330, the second exactly on the middle line drawn
      // above.
      const qreal x = 24 + s * (kW / 2.0 - 24);
      // Splitting at the empty string gives the single characters with an empty piece at both
      // ends. Joining with line feeds stacks them vertically, and trimmed() removes the line feeds
      // those empty pieces leave.
      d.Text(QRectF(x, 74, 30, 120), QString(kSide[s]).split("").join("\n").trimmed(), 13);
      d.Line(x + 34, 74, x + 34, 194);
      for (int i = 0; i < 3; ++i) {
        d.Text(QRectF(x + 38, 74 + i * 40, 80, 40), kRows[i], 14,
               Qt::AlignLeft | Qt::AlignVCenter);
        // Just the two inner rules, at 114 and 154; the outer ones at 74 and 194 are drawn once
        // for both halves.
        if (i < 2) d.Line(x + 34, 114 + i * 40, x + kW / 2.0 - 24, 114 + i * 40);
      }
    }
    d.Line(24, 194, kW - 24, 194);
  }
  // The amount row with its ten cells.
  d.Text(QRectF(28, kOneTop, 200, kOneH), bank ? "金额（小写）" : "金额（小写）￥", 15,
         Qt::AlignLeft | Qt::AlignVCenter, true);
  DigitColumns(d, kOneTop - 18, kOneTop, kOneTop + kOneH);
  d.Line(kCellX, kOneTop, kCellX + 10 * kCellW, kOneTop);
  d.Line(kCellX, kOneTop + kOneH, kCellX + 10 * kCellW, kOneTop + kOneH, 1.4);
  d.Text(QRectF(28, kH - 48, kW - 56, 24),
         bank ? "复核            记账            开户银行签章" : "收款单位（盖章）        会计        出纳        经手人",
         14, Qt::AlignLeft | Qt::AlignVCenter);
  // The painter would otherwise live until the function returns; ending it here finishes the
  // drawing before Flatten reads the image.
  p.end();
  // The area outside the rounded corners is still transparent and becomes the key colour, while
  // the antialiased corner edge is blended with the page colour.
  return Flatten(art, c["page"]);
}

QImage ListForm(const Palette& c, bool stock) {
  QImage art = Canvas(kW, kH);
  QPainter p(&art);
  Smooth(p);
  Pen d{p, c};
  Paper(d, stock ? "商 品 入 库 单" : "费 用 报 销 单", stock ? "仓库：一号库" : "部门：");
  const qreal left = 28, right = kCellX + 10 * kCellW;
  // 77 + 9 * 19 = 248, so the total row runs from 229 to 248.
  const qreal bottom = kListTop + 9 * kListH;  // eight rows and the total
  d.Line(left, 70, right, 70, 1.4);
  d.Line(left, kListTop, right, kListTop);
  for (int r = 1; r <= 9; ++r) d.Line(left, kListTop + r * kListH, right, kListTop + r * kListH);
  d.Line(left, 70, left, bottom, 1.4);
  d.Line(right, 70, right, bottom, 1.4);
  // Stops above the total row, whose label spans the number and text columns.
  d.Line(left + 42, 70, left + 42, bottom - kListH);
  d.Text(QRectF(left, 56, 42, 20), stock ? "编号" : "序号", 12);
  d.Text(QRectF(left + 42, 56, kCellX - left - 42, 20), stock ? "品名及规格" : "摘  要", 12);
  DigitColumns(d, 56, kListTop, bottom);
  for (int r = 0; r < 8; ++r) {
    d.Text(QRectF(left, kListTop + r * kListH, 42, kListH), QString::number(r + 1), 12);
  }
  d.Text(QRectF(left, bottom - kListH, kCellX - left, kListH), "合      计", 13);
  d.Text(QRectF(28, kH - 48, kW - 56, 24),
         stock ? "验收            保管            制单" : "报销人            审核            批准",
         14, Qt::AlignLeft | Qt::AlignVCenter);
  p.end();
  return Flatten(art, c["page"]);
}

QImage LineForm(const Palette& c, bool invoice) {
  QImage art = Canvas(kW, kH);
  QPainter p(&art);
  Smooth(p);
  Pen d{p, c};
  Paper(d, invoice ? "销 货 单" : "购 货 清 单", invoice ? "销货日期：" : "供货单位：");
  const qreal left = 28, right = kW - 28, head = 70, bottom = kLineTop + 5 * kLineH;
  // Four columns need five borders: 28, 250, 380, 520 and 632. The header loop below reads cols[i
  // + 1], so it has to stop at i = 3.
  const qreal cols[5] = {left, 250, 380, 520, right};
  d.Line(left, head, right, head, 1.4);
  d.Line(left, kLineTop, right, kLineTop);
  for (int l = 1; l <= 5; ++l) d.Line(left, kLineTop + l * kLineH, right, kLineTop + l * kLineH);
  for (int i = 0; i < 5; ++i) d.Line(cols[i], head, cols[i], bottom, i == 0 || i == 4 ? 1.4 : 1);
  static const char* kHead[4] = {"品名", "数量", "单价（元）", "金额（元）"};
  for (int i = 0; i < 4; ++i) d.Text(QRectF(cols[i], head, cols[i + 1] - cols[i], 22), kHead[i], 13);
  d.Text(QRectF(left, kH - 48, kW - 56, 24),
         invoice ? "收款人            复核            制单" : "经手人            验收            制单", 14,
         Qt::AlignLeft | Qt::AlignVCenter);
  p.end();
  return Flatten(art, c["page"]);
}

// Every number is followed by a comma, the last one too: {0, 1, 8} becomes "0,1,8," and a line
// feed, which the writer turns into CR LF.
std::string Row(std::initializer_list<int> v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + ",";
  return s + "\n";
}

}  // namespace

void DrawBills(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  out.Bmp("Bill/b1.bmp", OneAmount(c, false));
  out.Bmp("Bill/b2.bmp", OneAmount(c, true));
  out.Bmp("Bill/b3.bmp", ListForm(c, false));
  out.Bmp("Bill/b4.bmp", ListForm(c, true));
  out.Bmp("Bill/b5.bmp", LineForm(c, true));
  out.Bmp("Bill/b6.bmp", LineForm(c, false));

  std::string pos1, pos2, pos3;
  // Column index, x, y. The first digit gives "0,406,223," (400 + 6 and 216 + 3 + 4), the last
  // "9,604,223,".
  for (int i = 0; i < 10; ++i) pos1 += Row({i, kCellX + i * kCellW + kDigitDx, kOneTop + kDigitDy + 4});
  for (int l = 0; l < 5; ++l) {
    // The leading 0 marks the quantity column, the 1 in the next loop the unit price. Quantity
    // lines run from "0,0,370,101," to "0,4,370,237,", price lines have x = 508.
    pos2 += Row({0, l, kQtyRight - 4, kLineTop + l * kLineH + 9});
  }
  for (int l = 0; l < 5; ++l) {
    pos2 += Row({1, l, kPriceRight - 6, kLineTop + l * kLineH + 9});
  }
  // Leading 0 for the eight rows of the list forms (y = 80 to 213, no entry for the total), 1 for
  // the five lines of the line forms (y = 102 to 238). x = 8 lies in the margin left of the table
  // frame at 28.
  for (int i = 0; i < 8; ++i) pos3 += Row({0, i, 8, kListTop + i * kListH + 3});
  for (int l = 0; l < 5; ++l) pos3 += Row({1, l, 8, kLineTop + l * kLineH + 10});
  out.Table("Bill/POS1.txt", pos1);
  out.Table("Bill/POS2.txt", pos2);
  out.Table("Bill/POS3.txt", pos3);

  QImage arrow = Canvas(18, 14);
  {
    // The inner block destroys the painter, so the drawing is complete before Flatten reads it.
    QPainter p(&arrow);
    Smooth(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c["warm"]);
    const QPointF shape[7] = {{0, 4}, {9, 4}, {9, 0}, {17, 7}, {9, 14}, {9, 10}, {0, 10}};
    p.drawPolygon(shape, 7);
  }
  // Blended over the paper colour, not the page colour used for the forms, so its edges match when
  // it sits on a bill.
  out.Bmp("Bill/arrow.bmp", Flatten(arrow, c["bill_paper"]));

  // Keypad reminder: the operator keys that end an amount are marked.
  QImage k = Canvas(200, 200);
  {
    QPainter p(&k);
    Smooth(p);
    RoundBox(p, QRectF(1, 1, 198, 198), 12, c["white"], c["line"]);
    // Position and size count in grid cells, so "+" and 回车 are two rows high and "0" is two
    // columns wide.
    struct Pad {
      int col, row, w, h;
      const char* label;
      bool mark;
    } pads[] = {{0, 0, 1, 1, "7", 0}, {1, 0, 1, 1, "8", 0}, {2, 0, 1, 1, "9", 0},
                {3, 0, 1, 2, "+", 1}, {0, 1, 1, 1, "4", 0}, {1, 1, 1, 1, "5", 0},
                {2, 1, 1, 1, "6", 0}, {0, 2, 1, 1, "1", 0}, {1, 2, 1, 1, "2", 0},
                {2, 2, 1, 1, "3", 0}, {3, 2, 1, 2, "回车", 1}, {0, 3, 2, 1, "0", 0},
                {2, 3, 1, 1, ".", 0}};
    for (const Pad& pad : pads) {
      // Grid cells are 44 by 36 px with a 4-px gap. The bottom row ends at 10 + 3 * 36 + 32 = 150,
      // above the caption that starts at 156.
      const QRectF box(12 + pad.col * 44, 10 + pad.row * 36, pad.w * 44 - 4, pad.h * 36 - 4);
      RoundBox(p, box, 6, pad.mark ? c["warm_soft"] : c["key_face"], pad.mark ? c["warm"] : c["key_edge"]);
      // strlen counts bytes: 回车 takes six in UTF-8 and gets the 12-px font to fit a single column,
      // while the one-character labels get 16 px.
      CentreText(p, box, pad.label, SansFont(pad.w == 1 && std::strlen(pad.label) > 1 ? 12 : 16, true),
                 pad.mark ? c["bill_ink"] : c["ink"]);
    }
    p.setFont(SansFont(12));
    p.setPen(c["ink_soft"]);
    p.drawText(QRectF(0, 156, 200, 36), Qt::AlignCenter, "输完一笔金额\n按 + 或 回车 确认");
  }
  out.Bmp("Bill/k.bmp", Flatten(k, c["page"]));
}

}  // namespace quillmoor::tool::skin
