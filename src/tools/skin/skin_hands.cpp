// Finger charts: two hands for the standard keyboard, one for the keypad.
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

#include "tools/skin/skin_parts.h"

namespace quillmoor::tool::skin {
namespace {

constexpr int kMark = 30;  // size of the finger mark and of every finger rectangle

struct Finger {
  QPointF base, tip;  // centre line of the finger
  qreal width;
  int number;         // finger number of the chart
};

// One hand around centre x `cx`, fingers pointing up, shifted down by `dy`.
// Left hands run little finger to thumb from the left; right hands are mirrored.
std::vector<Finger> HandFingers(qreal cx, qreal dy, bool right, int first_number) {
  struct F {
    qreal dx, top;
  };
  static const F kLong[4] = {{-45, 50}, {-17, 26}, {11, 16}, {39, 30}};  // little..index
  const qreal s = right ? -1 : 1;
  std::vector<Finger> out;
  for (int i = 0; i < 4; ++i) {
    const qreal x = cx + s * kLong[i].dx;
    out.push_back({QPointF(x, 128 + dy), QPointF(x, kLong[i].top + 13 + dy), 26, 0});
  }
  out.push_back({QPointF(cx + s * 48, 160 + dy), QPointF(cx + s * 86, 110 + dy), 28, 0});
  // Numbers: left hand 0..4 little..thumb; right hand thumb..little from first_number.
  for (int i = 0; i < 5; ++i) out[i].number = right ? first_number + (4 - i) : first_number + i;
  return out;
}

QPainterPath Capsule(const Finger& f) {
  const QLineF line(f.base, f.tip);
  const qreal len = line.length() + f.width / 2;
  QPainterPath path;
  path.addRoundedRect(QRectF(-f.width / 2, -f.width / 2, f.width, len), f.width / 2, f.width / 2);
  QTransform t;
  t.translate(f.tip.x(), f.tip.y());
  t.rotate(-std::atan2(f.base.x() - f.tip.x(), f.base.y() - f.tip.y()) * 180 / M_PI);
  return t.map(path);
}

// `single`: the one-hand chart numbers its fingers thumb 0 to little finger 4,
// and its tints follow the keypad's, which use the right hand's colours.
void DrawHand(QPainter& p, const std::vector<Finger>& fingers, qreal cx, qreal dy,
              const Palette& c, bool single) {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(cx - 60, 94 + dy, 124, 130), 34, 34);
  for (const Finger& f : fingers) hand = hand.united(Capsule(f));
  const QColor skin(0xfff7e1cc), edge(0xffc99a78);
  p.setPen(QPen(edge, 1.4));
  p.setBrush(skin);
  p.drawPath(hand.simplified());
  for (const Finger& f : fingers) {
    const QPainterPath cap = Capsule(f);
    // The fingertip in the finger's key colour, and a nail.
    QPainterPath tip;
    tip.addEllipse(f.tip, f.width * 0.62, f.width * 0.62);
    p.setPen(Qt::NoPen);
    QColor tint = FingerTint(single ? 5 + f.number : f.number);
    p.setBrush(tint.darker(104));
    p.drawPath(cap.intersected(tip));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(f.tip.x(), f.tip.y() - 3), f.width * 0.22, f.width * 0.16);
  }
}

std::string RectLine(const Finger& f) {
  const int l = int(std::lround(f.tip.x() - kMark / 2.0));
  const int t = int(std::lround(f.tip.y() - kMark / 2.0));
  return std::to_string(f.number) + "," + std::to_string(l) + "," + std::to_string(t) + "," +
         std::to_string(l + kMark) + "," + std::to_string(t + kMark) + ",\n";
}

}  // namespace

void DrawHands(const Recipe& r, SkinWriter& out) {
  const Palette& c = r.palette;
  {
    const QPoint size = r.pos["HAND_1_SIZE"];
    const qreal lx = size.x() / 2.0 - 120, rx = size.x() / 2.0 + 120;
    const auto left = HandFingers(lx, 0, false, 0);
    const auto right = HandFingers(rx, 0, true, 5);
    QImage art = Canvas(size.x(), size.y());
    QPainter p(&art);
    Smooth(p);
    DrawHand(p, left, lx, 0, c, false);
    DrawHand(p, right, rx, 0, c, false);
    p.end();
    out.Bmp("hand.bmp", Flatten(art, c["page"]));
    std::string table;
    for (const auto* hand : {&left, &right}) {
      for (const Finger& f : *hand) table += RectLine(f);
    }
    out.Table("hand.txt", table);
  }
  {
    const QPoint size = r.pos["HAND_3_SIZE"];
    const qreal cx = size.x() / 2.0 + 10, dy = 40;
    const auto fingers = HandFingers(cx, dy, true, 0);
    QImage art = Canvas(size.x(), size.y());
    QPainter p(&art);
    Smooth(p);
    DrawHand(p, fingers, cx, dy, c, true);
    p.end();
    out.Bmp("hand_single.bmp", Flatten(art, c["page"]));
    // The finger file numbers by the keypad chart: a space marks fingers 4
    // and 5, so the thumb is 4 there and the little finger takes 0.
    std::string table;
    for (Finger f : fingers) {
      if (f.number == 0 || f.number == 4) f.number = 4 - f.number;
      table += RectLine(f);
    }
    out.Table("hand_single.txt", table);
  }
  QImage mark = Canvas(kMark, kMark);
  QPainter p(&mark);
  Smooth(p);
  p.setPen(QPen(c["bill_ink"], 2));
  p.setBrush(c["warm"]);
  p.drawEllipse(QRectF(2, 2, kMark - 4, kMark - 4));
  p.end();
  out.Bmp("circle.bmp", Flatten(mark, QColor(0xfff7e1cc)));
}

}  // namespace quillmoor::tool::skin
