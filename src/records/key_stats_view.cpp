/*
 * Shows a learner's typing figures for a range of dates as a heat map of the keyboard, error rates
 * per finger, a table of the weakest characters and a trend chart. Reload is the centre: a changed
 * date makes it load the model again and refill each part from it. The two drawing widgets only
 * store what Show hands them and paint later. The table and weakest_ must stay in step, because a
 * selected row is used as an index into weakest_ to choose the chart's character.
 */
#include "records/key_stats_view.h"

#include <algorithm>
#include <array>

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "keyboard/key_tables.h"
#include "platform/dialog_look.h"
#include "platform/gbk.h"
#include "platform/qt_text.h"

namespace quillmoor {
namespace {

// The keys of the map, row by row, and how far each row starts to the right
// (in key widths).
struct KeyRow {
  const char* keys;
  double indent;
};
constexpr std::array<KeyRow, 4> kRows = {
    {{"`1234567890-=", 0.0}, {"qwertyuiop[]\\", 0.5}, {"asdfghjkl;'", 0.75}, {"zxcvbnm,./", 1.25}}};
constexpr int kKey = 40;
constexpr int kGap = 4;

// Indexed by the same finger number as the model's Fingers(), so the order must match: left little
// finger to left thumb, then right thumb to right little finger.
const char* const kFingerNames[kFingerCount] = {"左小指", "左无名指", "左中指", "左食指",   "左拇指",
                                                "右拇指", "右食指",   "右中指", "右无名指", "右小指"};

// Negative heat means no figures and gives grey. Otherwise two straight blends meet at 0.5: 0 is
// green, 0.25 lies halfway to yellow, 0.5 is yellow, 0.75 lies halfway to red and 1 is red.
QColor HeatColour(double heat) {
  if (heat < 0) return QColor(0xe4, 0xe7, 0xea);
  const QColor green(0x7c, 0xc8, 0x7c), yellow(0xf3, 0xc6, 0x5a), red(0xdc, 0x52, 0x4c);
  const QColor& from = heat < 0.5 ? green : yellow;
  const QColor& to = heat < 0.5 ? yellow : red;
  const double t = heat < 0.5 ? heat * 2 : (heat - 0.5) * 2;
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                          from.greenF() + (to.greenF() - from.greenF()) * t,
                          from.blueF() + (to.blueF() - from.blueF()) * t);
}

// Rounds to a whole percent: 0.126 gives "13%", and 0.004 gives "0%".
QString Percent(double share) { return QString::number(share * 100, 'f', 0) + QLatin1Char('%'); }

// Text that is not an ISO date gives an invalid QDate, which the dialog's constructor checks for.
QDate DateOf(const std::string& text) { return QDate::fromString(QString::fromStdString(text), Qt::ISODate); }

}  // namespace

HeatKeyboard::HeatKeyboard(QWidget* parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

// Only the pointer is kept, so the model must outlive its use here. update() merely asks for a
// repaint, so Show has to be called again after the model's contents change, even with the same
// pointer.
void HeatKeyboard::Show(const KeyStatsViewModel* model, KeyStatsViewModel::Heat heat) {
  model_ = model;
  heat_ = heat;
  update();
}

void HeatKeyboard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont cap = font();
  cap.setPixelSize(15);
  cap.setBold(true);
  QFont figure = font();
  figure.setPixelSize(10);
  auto draw_key = [&](const QRect& r, unsigned char key, const QString& label) {
    const double heat = model_ != nullptr ? model_->HeatOf(key, heat_) : -1.0;
    p.setPen(QColor(0x9a, 0xa4, 0xad));
    p.setBrush(HeatColour(heat));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::black);
    p.setFont(cap);
    // The label's box ends 12 pixels above the bottom edge, which leaves room for the small figure
    // below it.
    p.drawText(r.adjusted(0, 2, 0, -12), Qt::AlignCenter, label);
    // A key without a summary keeps its label but gets no figure, so it cannot be mistaken for one
    // with 0%.
    const UnitSummary* s = model_ != nullptr ? model_->KeySummary(key) : nullptr;
    if (s != nullptr) {
      p.setFont(figure);
      const QString text = heat_ == KeyStatsViewModel::Heat::kErrors
                               ? Percent(s->ErrorRate)
                               : QString::number(static_cast<int>(s->MedianMs));
      p.drawText(r.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, text);
    }
  };
  for (size_t row = 0; row < kRows.size(); ++row) {
    const int y = 4 + static_cast<int>(row) * (kKey + kGap);
    // The indent is scaled by key plus gap, 44 pixels: the second row starts at 4 + 0.5 * 44 = 26.
    int x = 4 + static_cast<int>(kRows[row].indent * (kKey + kGap));
    for (const char* k = kRows[row].keys; *k != '\0'; ++k, x += kKey + kGap) {
      const char c = *k;
      // The model is asked with the character as it stands in kRows; only the label is put in
      // upper case.
      draw_key(QRect(x, y, kKey, kKey), static_cast<unsigned char>(c), QString(QChar(AsciiUpper(c))));
    }
  }
  const int y = 4 + static_cast<int>(kRows.size()) * (kKey + kGap);
  // The space bar starts at 4 + 3.5 * 44 = 158 and is 6 * 44 - 4 = 260 pixels wide, as much as six
  // keys and the five gaps between them.
  draw_key(QRect(4 + static_cast<int>(3.5 * (kKey + kGap)), y, 6 * (kKey + kGap) - kGap, kKey - 8), ' ',
           QStringLiteral("空格"));
}

TrendChart::TrendChart(QWidget* parent) : QWidget(parent) { setMinimumSize(sizeHint()); }

void TrendChart::Show(const QString& title, std::vector<TrendPoint> points) {
  title_ = title;
  points_ = std::move(points);
  update();
}

void TrendChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), Qt::white);
  // The margins hold the title above, the dates below, the error scale on the left and the time
  // scale on the right.
  const QRect plot = rect().adjusted(56, 26, -60, -34);
  p.setPen(QColor(0xc8, 0xcd, 0xd2));
  p.drawRect(plot);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 2, width(), 20), Qt::AlignCenter, title_);
  if (points_.empty()) {
    p.drawText(plot, Qt::AlignCenter, QStringLiteral("所选日期内没有记录"));
    return;
  }
  // x by calendar day, so a week without practice shows as a gap.
  const QDate first = DateOf(points_.front().Date), last = DateOf(points_.back().Date);
  // At least 1, so points that share one day do not cause a division by zero.
  const qint64 days = std::max<qint64>(1, first.daysTo(last));
  // A single point goes in the middle. Otherwise the place follows the days passed: with points on
  // the 1st, 3rd and 11th, the second lies 2/10 of the way along.
  auto x_of = [&](const TrendPoint& t) {
    return points_.size() == 1
               ? plot.center().x()
               : plot.left() + static_cast<int>(plot.width() * first.daysTo(DateOf(t.Date)) / days);
  };
  // Starts at 1 so that the division for the time line stays defined even if the medians are 0.
  double slowest = 1;
  for (const TrendPoint& t : points_) slowest = std::max(slowest, t.MedianMs);
  // value_of must give a share from 0 (bottom) to 1 (top), which lets two different units share
  // one plot. Medians of 300 and 600 ms are drawn at 0.5 and 1, while error rates are used as they
  // are.
  auto line = [&](const QColor& colour, auto value_of) {
    QPainterPath path;
    for (size_t i = 0; i < points_.size(); ++i) {
      const QPointF at(x_of(points_[i]), plot.bottom() - plot.height() * value_of(points_[i]));
      if (i == 0)
        path.moveTo(at);
      else
        path.lineTo(at);
      p.setBrush(colour);
      p.setPen(Qt::NoPen);
      p.drawEllipse(at, 3, 3);
    }
    // The dots leave a brush set, and with it drawPath would fill the area under the line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2));
    p.drawPath(path);
  };
  line(QColor(0xdc, 0x52, 0x4c), [](const TrendPoint& t) { return t.ErrorRate; });
  line(QColor(0x2f, 0x6f, 0xb5), [&](const TrendPoint& t) { return t.MedianMs / slowest; });

  QFont small = font();
  small.setPixelSize(11);
  p.setFont(small);
  p.setPen(QColor(0xdc, 0x52, 0x4c));
  p.drawText(QRect(0, plot.top() - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("100%"));
  p.drawText(QRect(0, plot.bottom() - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("0%"));
  p.drawText(QRect(0, plot.center().y() - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("错误率"));
  p.setPen(QColor(0x2f, 0x6f, 0xb5));
  p.drawText(QRect(plot.right() + 6, plot.top() - 8, 60, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QString::number(static_cast<int>(slowest)) + QStringLiteral("毫秒"));
  p.drawText(QRect(plot.right() + 6, plot.center().y() - 8, 60, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("用时"));
  // Dates under the axis: every point's while they fit, else every n-th.
  p.setPen(Qt::black);
  // The number of points divided by 6, rounded up, so at most six dates are drawn: 6 points give a
  // step of 1, and 13 give 3, which labels points 0, 3, 6, 9 and 12.
  const size_t step = std::max<size_t>(1, points_.size() / 6 + (points_.size() % 6 != 0 ? 1 : 0));
  for (size_t i = 0; i < points_.size(); i += step) {
    const int x = x_of(points_[i]);
    p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
    p.drawText(QRect(x - 40, plot.bottom() + 6, 80, 16), Qt::AlignCenter,
               QString::fromStdString(points_[i].Date));
  }
}

KeyStatsView::KeyStatsView(DbConnection& db, const std::string& login_id, const KeyTargets& targets,
                           const CodeTable* codes, QWidget* parent)
    : QDialog(parent), model_(db, login_id, targets, codes) {
  setWindowTitle(QStringLiteral("按键分析"));
  ApplyDialogLook(this);
  from_ = new QDateEdit(this);
  to_ = new QDateEdit(this);
  for (QDateEdit* edit : {from_, to_}) {
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
  }
  // Asked before the first Load, because the range to load starts at this date; without a valid
  // one the range is just today.
  const QDate first = DateOf(model_.FirstDate());
  from_->setDate(first.isValid() ? first : QDate::currentDate());
  to_->setDate(QDate::currentDate());
  heat_button_ = new QPushButton(QStringLiteral("显示慢的键"), this);
  // Otherwise Enter in the dialog could press this button.
  heat_button_->setAutoDefault(false);
  summary_ = new QLabel(this);
  keyboard_ = new HeatKeyboard(this);
  fingers_ = new QLabel(this);
  fingers_->setWordWrap(true);
  characters_ = new QTableWidget(0, 5, this);
  characters_->setHorizontalHeaderLabels({QStringLiteral("字"), QStringLiteral("五笔编码"),
                                          QStringLiteral("次数"), QStringLiteral("错误率"),
                                          QStringLiteral("用时(毫秒)")});
  characters_->verticalHeader()->hide();
  characters_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  characters_->setSelectionBehavior(QAbstractItemView::SelectRows);
  characters_->setSelectionMode(QAbstractItemView::SingleSelection);
  characters_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  characters_->setMinimumWidth(330);
  chart_ = new TrendChart(this);

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("从"), this));
  range->addWidget(from_);
  range->addWidget(new QLabel(QStringLiteral("到"), this));
  range->addWidget(to_);
  range->addWidget(summary_, 1);
  range->addWidget(heat_button_);
  auto* left = new QVBoxLayout;
  left->addWidget(keyboard_);
  left->addWidget(fingers_);
  left->addWidget(chart_, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("最薄弱的二十个字"), this));
  right->addWidget(characters_, 1);
  body->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(range);
  layout->addLayout(body, 1);
  resize(1000, 560);

  // Connected only after the starting dates are set, so setting them does not call Reload while
  // widgets are still missing. The one call at the end fills the dialog.
  connect(from_, &QDateEdit::dateChanged, this, [this] { Reload(); });
  connect(to_, &QDateEdit::dateChanged, this, [this] { Reload(); });
  connect(heat_button_, &QPushButton::clicked, this, [this] { ToggleHeat(); });
  connect(characters_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> selected = characters_->selectedItems();
    // Refilling the table can clear the selection, so an empty one is ignored. With single
    // selection of whole rows, the first item's row is the selected row.
    if (!selected.isEmpty()) ShowTrend(selected.first()->row());
  });
  Reload();
}

void KeyStatsView::Reload() {
  const int rows = model_.Load(from_->date().toString(Qt::ISODate).toStdString(),
                               to_->date().toString(Qt::ISODate).toStdString());
  // A negative result means the records could not be read. The parts below are still refreshed
  // from the model, so they show what it holds after the failed load.
  summary_->setText(rows < 0 ? QStringLiteral("成绩库读不出来")
                             : QStringLiteral("共 %1 次练习").arg(model_.RunCount()));
  keyboard_->Show(&model_, heat_);
  QString fingers;
  for (int f = 0; f < kFingerCount; ++f) {
    const FingerFigures& figures = model_.Fingers()[static_cast<size_t>(f)];
    // Fingers without attempts are left out, which also keeps the division below from dividing by
    // zero. For example, 3 errors in 20 attempts show as 15%.
    if (figures.Attempts == 0) continue;
    if (!fingers.isEmpty()) fingers += QStringLiteral("　");
    fingers += QString::fromUtf8(kFingerNames[f]) + QLatin1Char(' ') +
               Percent(static_cast<double>(figures.Errors) / figures.Attempts);
  }
  fingers_->setText(fingers.isEmpty() ? QString() : QStringLiteral("各手指错误率：") + fingers);
  // Replaced before the table is touched, because changes to the table can signal a selection, and
  // ShowTrend then reads weakest_.
  weakest_ = model_.WeakestCharacters();
  // Going through zero rows drops the old cells and the old selection.
  characters_->setRowCount(0);
  characters_->setRowCount(static_cast<int>(weakest_.size()));
  for (size_t i = 0; i < weakest_.size(); ++i) {
    const UnitSummary& s = weakest_[i].summary;
    const QString cells[5] = {FromGbk(s.Stats.Unit), QString::fromStdString(weakest_[i].code),
                              QString::number(s.Stats.Attempts), Percent(s.ErrorRate),
                              QString::number(static_cast<int>(s.MedianMs))};
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item.
      characters_->setItem(static_cast<int>(i), c, item);
    }
  }
  if (!weakest_.empty()) {
    characters_->selectRow(0);
    ShowTrend(0);
  } else {
    // Without this the chart would keep the character of the previous range; an empty list makes
    // it draw its no-records text.
    chart_->Show(QStringLiteral("字的变化"), {});
  }
}

// Nothing is loaded again, as the model can give either kind of heat from what it holds. The
// button names the view a click would bring, not the one on show.
void KeyStatsView::ToggleHeat() {
  heat_ = heat_ == KeyStatsViewModel::Heat::kErrors ? KeyStatsViewModel::Heat::kSlowness
                                                    : KeyStatsViewModel::Heat::kErrors;
  heat_button_->setText(heat_ == KeyStatsViewModel::Heat::kErrors ? QStringLiteral("显示慢的键")
                                                                  : QStringLiteral("显示错的键"));
  keyboard_->Show(&model_, heat_);
}

void KeyStatsView::ShowTrend(int row) {
  // Keeps a row outside the current list from being used as an index.
  if (row < 0 || row >= static_cast<int>(weakest_.size())) return;
  const UnitStats& unit = weakest_[static_cast<size_t>(row)].summary.Stats;
  chart_->Show(QStringLiteral("“%1”每天的错误率和用时").arg(FromGbk(unit.Unit)), model_.TrendOf(unit));
}

}  // namespace quillmoor
