// Backgrounds and chrome of the screens.
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

// Each tile is one flat colour, so it can be repeated in any direction without a visible seam.
void Tiles(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  out.Bmp("Quillmoor-背景-1.bmp", Filled(32, 32, c["white"]));
  out.Bmp("Quillmoor-背景-2.bmp", Filled(32, 32, c["page"]));
  out.Bmp("Quillmoor-背景-3.bmp", Filled(32, 32, c["shade"]));
  out.Bmp("Quillmoor-背景-4.bmp", Filled(32, 32, c["material"]));
}

// QuillIn fits the shape to the box; this only paints it, vane first so that the shaft stays on
// top. save and restore keep the caller's pen and brush unchanged.
void Quill(QPainter& p, const QRectF& box, const QColor& vane, const QColor& shaft) {
  const QuillShape quill = QuillIn(box);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(vane);
  p.drawPath(quill.vane);
  p.setPen(QPen(shaft, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(quill.shaft);
  p.restore();
}

void Logo(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  QImage img = Filled(220, 52, c["white"]);
  QPainter p(&img);
  Smooth(p);
  RoundBox(p, QRectF(2, 4, 44, 44), 12, c["accent"]);
  Quill(p, QRectF(6, 8, 36, 36), c["white"], c["accent_soft"]);
  p.setFont(SansFont(24, true));
  p.setPen(c["ink"]);
  p.drawText(QRectF(56, 2, 164, 30), Qt::AlignLeft | Qt::AlignVCenter, "Quillmoor");
  p.setFont(SansFont(13));
  p.setPen(c["accent"]);
  p.drawText(QRectF(57, 31, 164, 18), Qt::AlignLeft | Qt::AlignVCenter, "打字练习 · 课堂版");
  p.end();
  out.Bmp("Quillmoor-Quillmoor.bmp", img);

  QImage rule = Filled(16, 3, c["white"]);
  for (int x = 0; x < 16; ++x) {
    rule.setPixelColor(x, 0, c["accent_soft"]);
    rule.setPixelColor(x, 1, c["typed_frame"]);
    rule.setPixelColor(x, 2, c["accent_soft"]);
  }
  out.Bmp("Quillmoor-横线.bmp", rule);
}

// The plate behind the banner's utility buttons and the bill drill's buttons.
void Plate(const Recipe& r, SkinWriter& out) {
  // The size also binds the bill drill: the tests demand that button rows 101 to 103 have
  // rectangles of exactly this size.
  const Palette& c = r.palette;
  QImage art = Canvas(100, 30);
  QPainter p(&art);
  Smooth(p);
  RoundBox(p, QRectF(0, 0, 100, 30), 8, c["accent_soft"], c["typed_frame"]);
  p.end();
  out.Bmp("Quillmoor-按钮.bmp", Flatten(art, c["white"]));
}

// Four-button bar of the bottom strip (its top band lies over the page) and
// the highlight of the active course family.
void Bar(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const int band = r.pos["BOTTOM_BLANK"].y();
  QImage art = Canvas(520, 58);
  QPainter p(&art);
  Smooth(p);
  SoftShadow(p, QRectF(4, 3, 512, 70), 14, 3);
  // The box is 70 high from y 3 but the picture ends at 58, so the lower corners are cut off and
  // the bar seems to run on below the edge.
  RoundBox(p, QRectF(4, 3, 512, 70), 14, c["accent_soft"], c["typed_frame"]);
  p.setPen(QPen(c["typed_frame"], 1));
  for (int i = 1; i < 4; ++i) {
    // Separators fall at 132.5, 258.5 and 384.5, a step of 126 apart, which is also the width of
    // the highlight picture below.
    const qreal x = 4 + 126 * i + 2.5;
    p.drawLine(QPointF(x, 16), QPointF(x, 46));
  }
  p.end();
  const QColor page = c["page"], white = c["white"];
  // Rows above band are flattened onto the page colour and the rest onto white, so the area around
  // the bar's rounded top matches the surface behind it.
  out.Bmp("Quillmoor-四按钮.bmp",
          Flatten(art, [&](int, int y) { return y < band ? page : white; }));

  QImage hi = Canvas(126, 48);
  QPainter q(&hi);
  Smooth(q);
  RoundBox(q, QRectF(1, 1, 124, 46), 10, c["white"], c["accent_mid"]);
  q.setPen(Qt::NoPen);
  q.setBrush(c["warm"]);
  q.drawRoundedRect(QRectF(33, 40, 60, 4), 2, 2);
  q.end();
  // Flattened onto accent_soft, the fill of the bar, so the corners of the highlight vanish when
  // it is laid on the bar.
  out.Bmp("Quillmoor-高亮.bmp", Flatten(hi, c["accent_soft"]));
}

void ReportPanel(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const int w = 100;
  QImage title = Filled(w, 46, c["white"]);
  {
    QPainter p(&title);
    Smooth(p);
    RoundBox(p, QRectF(4, 6, w - 8, 36), 9, c["accent"]);
    CentreText(p, QRectF(4, 6, w - 8, 36), "成  绩", SansFont(17, true), c["white"]);
  }
  out.Bmp("Quillmoor-成绩.bmp", title);

  const int h = kScreenH - 75;
  QImage bg = Filled(w, h, c["white"]);
  QPainter p(&bg);
  Smooth(p);
  p.setPen(c["line"]);
  p.drawLine(0, 0, 0, h);
  static const char* kLabels[6] = {"速度", "正确率", "正确字数", "错误字数", "用时", "进度"};
  for (int k = 1; k <= 6; ++k) {
    const std::string n = "REPORT_POS" + std::to_string(k);
    // The two points span the area of the figure, and label and frame are placed from them. For
    // points (10, 100) and (90, 124) the label takes y 78 to 96, and the frame starts at (8, 97)
    // and is 84 x 30, so they do not touch.
    const QPoint a = r.pos[(n + "_1").c_str()], b = r.pos[(n + "_2").c_str()];
    p.setFont(SansFont(13));
    p.setPen(c["ink_soft"]);
    p.drawText(QRectF(a.x(), a.y() - 22, b.x() - a.x(), 18), Qt::AlignCenter, kLabels[k - 1]);
    RoundBox(p, QRectF(a.x() - 2, a.y() - 3, b.x() - a.x() + 4, b.y() - a.y() + 6), 6,
             c["page"], c["line"]);
  }
  // The function keys are named once, by the shortcut line of the practice
  // picture, not here as well.
  p.end();
  out.Bmp("Quillmoor-成绩背景.bmp", bg);

  // Pause notice: fully drawn, so nothing of the key colour is needed.
  const QPoint a = r.pos["PAUSE_POS_1"], b = r.pos["PAUSE_POS_2"];
  QImage pause = Filled(b.x() - a.x(), b.y() - a.y(), c["white"]);
  QPainter q(&pause);
  Smooth(q);
  RoundBox(q, QRectF(0, 0, pause.width(), pause.height()), 9, c["warm_soft"], c["warm"]);
  q.setPen(Qt::NoPen);
  q.setBrush(c["warm"]);
  q.drawRoundedRect(QRectF(12, 12, 5, 16), 2, 2);
  q.drawRoundedRect(QRectF(21, 12, 5, 16), 2, 2);
  CentreText(q, QRectF(28, 0, pause.width() - 30, pause.height()), "已暂停", SansFont(15, true),
             c["bill_ink"]);
  q.end();
  out.Bmp("pause.bmp", pause);
}

void TitleBar(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const int h = 36;
  auto piece = [&](int w, int left_round, int right_round) {
    QImage art = Canvas(w, h);
    QPainter p(&art);
    Smooth(p);
    // A side that is not rounded reaches 20 pixels past the picture, which pushes its corners out
    // of sight and leaves only straight lines. The middle piece draws from -20 to 28 in a picture
    // 8 wide, so it can be repeated and joins both end pieces.
    const qreal x0 = left_round ? 0 : -20, x1 = right_round ? w : w + 20;
    RoundBox(p, QRectF(x0, 4, x1 - x0, h - 8), 8, c["white"], c["typed_frame"]);
    if (left_round) {
      p.setPen(Qt::NoPen);
      p.setBrush(c["accent"]);
      p.drawRoundedRect(QRectF(5, 11, 4, h - 22), 2, 2);
    }
    p.end();
    return Flatten(art, c["page"]);
  };
  out.Bmp("Quillmoor-功能-左.bmp", piece(14, 1, 0));
  out.Bmp("Quillmoor-功能-中.bmp", piece(8, 0, 0));
  out.Bmp("Quillmoor-功能-右.bmp", piece(12, 0, 1));
}

// Row frames: eight opaque pieces per set, 8 x 8, the outline on the outer side
// and rounded corners that show the page colour outside the curve.
void Frames(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  struct Set {
    int n;
    QColor fill, frame;
  } sets[2] = {{1, c["white"], c["typed_frame"]}, {2, c["material"], c["mat_frame"]}};
  const int s = 8;
  for (const Set& set : sets) {
    const std::string k = std::to_string(set.n) + ".bmp";
    // Edges are drawn without smoothing, so the outline is one sharp line of pixels: x 0 for w, x
    // 7 for e.
    auto edge = [&](const char* name, QLineF line) {
      QImage img = Filled(s, s, set.fill);
      QPainter p(&img);
      p.setPen(QPen(set.frame, 1));
      p.drawLine(line);
      p.end();
      out.Bmp(std::string("InputBox/") + name + k, img);
    };
    edge("w", QLineF(0, 0, 0, s));
    edge("e", QLineF(s - 1, 0, s - 1, s));
    edge("n", QLineF(0, 0, s, 0));
    edge("s", QLineF(0, s - 1, s, s - 1));
    // Corners: a rounded square of radius 7 whose outer corner is (ox, oy).
    auto corner = [&](const char* name, int ox, int oy) {
      QImage img = Filled(s, s, c["page"]);
      QPainter p(&img);
      Smooth(p);
      // The box is 16 x 16, twice the piece, and moves by -8 so that the wanted quarter falls into
      // the picture: se uses -8 to 8 and shows the lower right corner. The inset of 0.5 centres
      // the pen on the outermost pixels, in line with the edge pieces.
      const QRectF box(ox ? -s : 0, oy ? -s : 0, 2 * s, 2 * s);
      p.setBrush(set.fill);
      p.setPen(QPen(set.frame, 1));
      p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
      p.end();
      out.Bmp(std::string("InputBox/") + name + k, img);
    };
    corner("nw", 0, 0);
    corner("ne", 1, 0);
    corner("sw", 0, 1);
    corner("se", 1, 1);
  }
}

void MenuPicture(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const int w = 740, h = 560;
  QImage art = Canvas(w, h);
  QPainter p(&art);
  Smooth(p);
  const QRectF card(6, 4, w - 12, h - 12);
  SoftShadow(p, card, 16, 6);
  RoundBox(p, card, 16, c["white"], c["line"]);
  const QPoint t1 = r.pos["NAVIGATE_POS_1"], t2 = r.pos["NAVIGATE_POS_2"];
  RoundBox(p, QRectF(t1.x() - 22, t1.y() - 4, t2.x() - t1.x() + 30, t2.y() - t1.y() + 8), 10,
           c["warm_soft"]);
  p.setPen(Qt::NoPen);
  p.setBrush(c["warm"]);
  p.drawRoundedRect(QRectF(t1.x() - 12, t1.y() + 10, 5, t2.y() - t1.y() - 20), 2, 2);
  // Faint rules under the item rows of both columns.
  const QPoint c0 = r.pos["NAVIGATE_POS_3"], c1 = r.pos["NAVIGATE_POS_4"];
  const QPoint item = r.pos["NAVIGATE_POS_5"];
  // Both columns share one item size, with item.x as the row width and item.y as the row height; a
  // row count below 1 is raised to 1.
  const int rows = std::max(1, r.pos["NAVIGATE_POS_6"].y());
  p.setPen(QPen(c["accent_soft"], 1));
  for (QPoint col : {c0, c1}) {
    for (int i = 1; i <= rows; ++i) {
      // Half a pixel up puts the rule on the last pixel row of its item: with the column at 100
      // and items 30 high, the first rule lies at 129.5.
      const qreal y = col.y() + i * item.y() - 0.5;
      p.drawLine(QPointF(col.x(), y), QPointF(col.x() + item.x(), y));
    }
  }
  p.setPen(QPen(c["line"], 1, Qt::DotLine));
  // Halfway between the right edge of the first column and the left edge of the second, less 4:
  // columns at 40 and 380 with items 300 wide give 356.
  const qreal mid = (c0.x() + item.x() + c1.x()) / 2.0 - 4;
  p.drawLine(QPointF(mid, c0.y() + 6), QPointF(mid, c0.y() + rows * item.y() - 6));
  // The hint sits in the band between the last rule and the card's edge.
  const qreal last_rule = c0.y() + rows * item.y();
  p.setFont(SansFont(11));
  p.setPen(c["ink_soft"]);
  p.drawText(QRectF(0, last_rule + 3, w, card.bottom() - last_rule - 3), Qt::AlignCenter,
             "单击课程名称开始练习 · 文件夹会在此处展开 · 按 Esc 返回上一级");
  p.end();
  out.Bmp("2/Quillmoor-菜单界面.bmp", Flatten(art, c["page"]));
}

// A small keyboard sketch for the home picture.
void KeyboardSketch(QPainter& p, const QRectF& box, const Palette& c) {
  RoundBox(p, box, 14, c["page"], c["line"]);
  // Twelve key units fill the width inside margins of 12. The home picture's box of 240 gives u =
  // 18, so keys are 14 square and rows 20 apart; no row needs more than 12 units, indent included.
  const qreal u = (box.width() - 24) / 12.0;
  static const int kRow[4] = {12, 11, 10, 9};
  static const qreal kIndent[4] = {0, 0.3, 0.6, 1.0};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < kRow[row]; ++i) {
      const QRectF k(box.left() + 12 + (i + kIndent[row]) * u, box.top() + 14 + row * (u + 2),
                     u - 4, u - 4);
      const bool home = row == 2 && (i == 3 || i == 6);
      RoundBox(p, k, 4, home ? c["warm_soft"] : c["white"], c["key_edge"]);
    }
  }
  const QRectF space(box.left() + 12 + 2.5 * u, box.top() + 14 + 4 * (u + 2), 6 * u, u - 6);
  RoundBox(p, space, 4, c["white"], c["key_edge"]);
}

void HomePicture(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  // The size and the button rectangles of group 0 belong together, since the tests require those
  // buttons to lie inside this picture.
  const int w = 800, h = 540;
  QImage art = Canvas(w, h);
  QPainter p(&art);
  Smooth(p);
  const QRectF card(8, 6, w - 16, h - 16);
  SoftShadow(p, card, 22, 8);
  RoundBox(p, card, 22, c["white"], c["line"]);
  // Header band.
  QPainterPath band;
  // Cutting the rounded card with a plain rectangle gives a band with round upper corners and a
  // straight lower edge at y 6 + 224 = 230, where the caption's box starts.
  band.addRoundedRect(card, 22, 22);
  QPainterPath top;
  top.addRect(QRectF(card.left(), card.top(), card.width(), 224));
  p.setPen(Qt::NoPen);
  p.setBrush(c["accent_soft"]);
  p.drawPath(band.intersected(top));
  RoundBox(p, QRectF(70, 76, 64, 64), 18, c["accent"]);
  Quill(p, QRectF(74, 80, 56, 56), c["white"], c["accent_soft"]);
  p.setFont(SansFont(40, true));
  p.setPen(c["accent_dark"]);
  p.drawText(QRectF(150, 66, 360, 50), Qt::AlignLeft | Qt::AlignVCenter, "Quillmoor");
  p.setFont(SansFont(22));
  p.setPen(c["ink"]);
  p.drawText(QRectF(152, 114, 360, 32), Qt::AlignLeft | Qt::AlignVCenter, "打字练习");
  p.setFont(SansFont(14));
  p.setPen(c["ink_soft"]);
  p.drawText(QRectF(72, 160, 420, 24), Qt::AlignLeft | Qt::AlignVCenter,
             "键位指法 · 英文文章 · 五笔输入 · 数字小键盘 · 票据传票");
  KeyboardSketch(p, QRectF(500, 70, 240, 128), c);
  p.setFont(SansFont(15));
  p.setPen(c["ink_soft"]);
  p.drawText(QRectF(0, 230, w, 24), Qt::AlignCenter, "请选择练习方向");
  p.setFont(SansFont(12));
  p.drawText(QRectF(0, h - 44, w, 20), Qt::AlignCenter,
             "每天练一点，指法更准，速度更快");
  p.end();
  out.Bmp("1/Quillmoor-空白.bmp", Flatten(art, c["white"]));
}

void InputStrip(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  const QPoint size = r.pos["INPUT_SIZE"];
  const QPoint code = r.pos["INPUT_POS_1"], cand = r.pos["INPUT_POS_2"];
  QImage art = Canvas(size.x(), size.y());
  QPainter p(&art);
  Smooth(p);
  RoundBox(p, QRectF(1, 1, size.x() - 2, size.y() - 2), 12, c["accent_dark"]);
  RoundBox(p, QRectF(8, 10, 58, size.y() - 20), 8, c["warm"]);
  CentreText(p, QRectF(8, 10, 58, size.y() - 20), "五笔", SansFont(15, true), c["white"]);
  // The code box ends at cand.x - 10 and the candidate box starts at cand.x - 6, a gap of 4. The
  // second box ends at 524 wherever it starts, so cand.x must stay below 530.
  RoundBox(p, QRectF(code.x() - 6, 8, cand.x() - code.x() - 4, size.y() - 16), 7, c["accent"]);
  RoundBox(p, QRectF(cand.x() - 6, 8, 530 - cand.x(), size.y() - 16), 7, c["accent"]);
  p.end();
  out.Bmp("Input/skin1.bmp", Flatten(art, c["page"]));
}

}  // namespace

// Each step writes its own files and takes its input from the recipe alone, so the order of the
// calls does not matter. Steps that frame a position read it from r.pos, so a moved entry moves
// the drawing with it.
void DrawChrome(const Recipe& r, SkinWriter& out) {
  Tiles(r, out);
  Logo(r, out);
  Plate(r, out);
  Bar(r, out);
  ReportPanel(r, out);
  TitleBar(r, out);
  Frames(r, out);
  MenuPicture(r, out);
  HomePicture(r, out);
  InputStrip(r, out);
}

}  // namespace quillmoor::tool::skin
