/*
 * Draws class results, learner reports and certificates as A4 PDFs held in memory. Each of the
 * three builders makes one Sheet, which chains a QPainter to a QPdfWriter to a byte buffer, and
 * fills it from the top down. Line, Space and Table start at the cursor `y` and move it on, and
 * text takes whatever pen was set last. Finish must come last: it draws the last page's foot, ends
 * the painter and hands back the bytes.
 */
#include "classroom/print_sheets.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/gbk.h"

namespace quillmoor::classroom {
namespace {

// Sheet uses this one value for the writer's resolution, the page area and Mm; if they differed,
// lengths would no longer come out in true millimetres.
constexpr int kDpi = 300;
// Leaves 180 x 267 mm of a portrait A4 page. The columns of the widest tables add up to exactly
// 180 mm, so a larger margin means narrower columns too.
constexpr double kMarginMm = 15;

// Headings and function names are UTF-8, while the text in result records and gradebook rows is
// GBK and must go through FromGbk; the wrong one of the two garbles Chinese text.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }
QString FromGbk(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }
QString Figure(double value) { return QString::number(value, 'f', 1); }
QString Minutes(int64_t ms) { return QString::number(static_cast<double>(ms) / 60000.0, 'f', 1); }
// Minutes are not folded into hours and part seconds are cut off: 9000 ms gives "0:09", 3725000 ms
// gives "62:05".
QString Clock(int64_t ms) {
  const int64_t s = ms / 1000;
  return QString("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

// The installed Chinese faces, whichever is there, then a Latin one.
QFont SheetFont(double points, bool bold = false) {
  QFont font;
  font.setFamilies({"WenQuanYi Zen Hei", "AR PL UMing CN", "Noto Sans CJK SC", "DejaVu Sans"});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// `mm` is the whole width of the column, including the 1.5 mm that DrawRow keeps free on each side
// of the text.
struct Column {
  QString header;
  double mm;
  Qt::Alignment align = Qt::AlignLeft;
};

// An A4 document drawn top to bottom: the cursor `y` moves down as headings,
// lines and table rows are placed, and a table that reaches the foot goes on
// on a new page under its header again. Every page has its foot line.
class Sheet {
 public:
  // Resolution and layout are set before the painter begins, because begin opens the first page
  // with them. The painter's origin is the corner inside the margins, so x runs from 0 to width_
  // and y from 0 to height_.
  Sheet(const QString& title, QString foot, QPageLayout::Orientation orientation)
      : writer_(&buffer_), foot_(std::move(foot)) {
    buffer_.open(QIODevice::WriteOnly);
    writer_.setResolution(kDpi);
    writer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
    writer_.setTitle(title);
    writer_.setCreator("quillmoor-classroom");
    const QRect area = writer_.pageLayout().paintRectPixels(kDpi);
    width_ = area.width();
    height_ = area.height();
    // A failed begin is only remembered here; Finish turns it into an empty array.
    began_ = painter_.begin(&writer_);
  }

  // Adding 0.5 rounds to the nearest pixel: 7 mm is 82.68, so 83. That holds for positive lengths
  // only, so callers negate the result and not the argument.
  static int Mm(double mm) { return static_cast<int>(mm * kDpi / 25.4 + 0.5); }
  QPainter& Painter() { return painter_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixels from the top of the drawing area. Callers may set it directly to jump to a place, as
  // the certificate does.
  int y = 0;

  // A line of text across the page, `points` high.
  void Line(const QString& text, double points, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    painter_.setFont(SheetFont(points, bold));
    // A point is about 0.35 mm, so 0.55 mm per point gives a line about 1.5 times the font size:
    // 20 points take 11 mm, or 130 pixels. No page break happens here, so the caller must see that
    // the line fits.
    const int h = Mm(points * 0.55);
    painter_.drawText(QRect(0, y, width_, h), align | Qt::AlignVCenter, text);
    y += h;
  }
  void Space(double mm) { y += Mm(mm); }

  // Breaks pages between rows only. The first header is drawn at `y` without a check, so the
  // caller leaves room for it. Without rows the header still appears alone.
  void Table(const std::vector<Column>& columns, const std::vector<QStringList>& rows) {
    const int row_h = Mm(7);
    auto header = [&] {
      painter_.fillRect(QRect(0, y, width_, row_h), QColor(0xE4, 0xEA, 0xF1));
      DrawRow(columns, ColumnHeaders(columns), row_h, true);
    };
    header();
    for (const QStringList& row : rows) {
      // The lowest 12 mm stay free of rows: 6 mm for the foot line and 6 mm of space above it. On
      // a portrait page rows therefore end by 255 of the 267 mm.
      if (y + row_h > height_ - Mm(12)) {
        NewPage();
        header();
      }
      DrawRow(columns, row, row_h, false);
    }
  }

  // The foot goes first, because after newPage the painter draws on the new page and the old one
  // can't be reached again.
  void NewPage() {
    Foot();
    writer_.newPage();
    y = 0;
  }

  // The document; empty when it could not be drawn.
  QByteArray Finish() {
    if (!began_) return {};
    Foot();
    // Ending the painter completes the PDF in the buffer, so the bytes are read only after it has
    // succeeded.
    if (!painter_.end()) return {};
    buffer_.close();
    return buffer_.data();
  }

 private:
  static QStringList ColumnHeaders(const std::vector<Column>& columns) {
    QStringList headers;
    for (const Column& c : columns) headers << c.header;
    return headers;
  }

  // Draws one row at `y` and moves `y` below it. A row with fewer cells than columns gets blanks,
  // extra cells are ignored, and text too wide for its column is cut with an ellipsis, so it can't
  // run into the next one.
  void DrawRow(const std::vector<Column>& columns, const QStringList& cells, int row_h, bool bold) {
    painter_.setFont(SheetFont(10, bold));
    int x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      const int w = Mm(columns[i].mm);
      const QString text =
          i < static_cast<size_t>(cells.size()) ? cells[static_cast<qsizetype>(i)] : QString();
      painter_.drawText(QRect(x + Mm(1.5), y, w - Mm(3), row_h), columns[i].align | Qt::AlignVCenter,
                        painter_.fontMetrics().elidedText(text, Qt::ElideRight, w - Mm(3)));
      x += w;
    }
    painter_.setPen(QPen(QColor(0xB8, 0xC2, 0xCC), 2));
    painter_.drawLine(0, y + row_h, x, y + row_h);
    // Back to black, or the text that follows would come out in the grey of the rule.
    painter_.setPen(QPen(Qt::black));
    y += row_h;
  }

  // Runs once per page, from NewPage or Finish, since each call counts a page; the first prints as
  // page 1. An empty foot text draws nothing, which keeps the certificate clear.
  void Foot() {
    ++page_;
    if (foot_.isEmpty()) return;
    painter_.setFont(SheetFont(8.5));
    painter_.setPen(QPen(QColor(0x55, 0x5F, 0x6A)));
    const QRect foot(0, height_ - Mm(6), width_, Mm(6));
    painter_.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, foot_);
    painter_.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QString("第 %1 页").arg(page_));
    painter_.setPen(QPen(Qt::black));
  }

  // The order of these three matters: the writer is built on the buffer, the painter draws on the
  // writer, and they are destroyed in reverse, so each outlives its user.
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
  QString foot_;
  int width_ = 0, height_ = 0;
  int page_ = 0;
  bool began_ = false;
};

QString PlaceText(const SheetHeading& h) {
  QStringList parts;
  if (!h.room.empty()) parts << "机房：" + Utf8(h.room);
  if (!h.class_name.empty()) parts << "班级：" + Utf8(h.class_name);
  if (h.lesson > 0) parts << QString("第 %1 课次").arg(h.lesson);
  return parts.join("　");
}

QString FootText(const SheetHeading& h) { return "打印于 " + Utf8(h.printed_at); }

// The learner's best finished run of `fid` (0: of the function with most
// finished runs), or null.
const ResultRecord* BestRun(const std::vector<ResultRecord>& history, int fid) {
  // Counts finished runs per function. The map goes through the FIDs in ascending order and only a
  // larger count replaces the leader, so a tie goes to the lowest FID: two runs each of 101 and
  // 229 choose 101.
  if (fid == 0) {
    std::map<int, int> runs;
    for (const ResultRecord& r : history) {
      if (!r.Interrupted()) ++runs[r.fid];
    }
    int most = 0;
    for (const auto& [f, n] : runs) {
      if (n > most) {
        most = n;
        fid = f;
      }
    }
  }
  const ResultRecord* best = nullptr;
  for (const ResultRecord& r : history) {
    // On equal speed the earlier run in `history` stays. The result points into `history`, which
    // must outlive its use.
    if (r.fid == fid && !r.Interrupted() && (best == nullptr || r.speed > best->speed)) best = &r;
  }
  return best;
}

}  // namespace

QByteArray ClassResultsPdf(const Gradebook& book, const SheetHeading& heading, const FunctionNames& names) {
  Sheet sheet("班级成绩表", FootText(heading), QPageLayout::Portrait);
  sheet.Line("班级成绩表", 20, true, Qt::AlignHCenter);
  sheet.Space(2);
  sheet.Line(PlaceText(heading), 11, false, Qt::AlignHCenter);
  sheet.Space(5);
  if (book.rows.empty()) sheet.Line("还没有成绩。", 12);

  std::vector<QStringList> summary;
  for (int fid : book.fids) {
    const FunctionFigures f = FiguresOf(book, fid);
    // A function without learners in its figures gets no summary line, though its own table still
    // follows below.
    if (f.learners == 0) continue;
    summary.push_back({Utf8(names(fid)), QString::number(f.learners), Figure(f.average), Figure(f.median),
                       Figure(f.lowest), Figure(f.highest), Figure(f.accuracy) + "%"});
  }
  if (!summary.empty()) {
    sheet.Line("全班（每人每个功能取最好的一次，速度：字/分）", 12, true);
    sheet.Space(1.5);
    const Qt::Alignment right = Qt::AlignRight;
    sheet.Table({{"功能", 52},
                 {"人数", 16, right},
                 {"平均速度", 22, right},
                 {"中位数", 22, right},
                 {"最低", 22, right},
                 {"最高", 22, right},
                 {"平均正确率", 24, right}},
                summary);
    sheet.Space(7);
  }

  for (int fid : book.fids) {
    struct Line {
      const GradebookRow* row;
      const GradebookCell* cell;
    };
    // Points into `book` rather than copying; the rows stay put while the sheet is drawn.
    std::vector<Line> lines;
    for (const GradebookRow& row : book.rows) {
      auto it = row.functions.find(fid);
      if (it != row.functions.end()) lines.push_back({&row, &it->second});
    }
    // Fastest first; the stable sort keeps learners of equal speed in the gradebook's order,
    // though they still get successive ranks.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.cell->best_speed > b.cell->best_speed; });
    std::vector<QStringList> rows;
    int rank = 0;
    for (const Line& l : lines) {
      const bool finished = l.cell->runs > 0;
      // Only learners with a finished run use up a rank: speeds of 266.7 and 90.0 become 1 and 2,
      // and one with cut-off runs only shows a dash, with the speed and accuracy cells blank.
      rows.push_back({finished ? QString::number(++rank) : "—", FromGbk(l.row->login_code),
                      FromGbk(l.row->login_id), QString::number(l.cell->runs),
                      finished ? Figure(l.cell->best_speed) : "",
                      finished ? Figure(l.cell->AverageSpeed()) : "",
                      finished ? Figure(l.cell->AverageAccuracy()) + "%" : "", Minutes(l.cell->time_ms)});
    }
    // Neither Line nor the table's first header checks for the foot. Title, gap and header take
    // 6.6 + 1.5 + 7 = 15.1 mm, so 30 mm keeps them together and above it.
    if (sheet.y + Sheet::Mm(30) > sheet.Height()) sheet.NewPage();
    sheet.Line(Utf8(names(fid)), 12, true);
    sheet.Space(1.5);
    const Qt::Alignment right = Qt::AlignRight;
    sheet.Table({{"名次", 14, right},
                 {"考号", 30},
                 {"姓名", 30},
                 {"次数", 14, right},
                 {"最高速度", 22, right},
                 {"平均速度", 22, right},
                 {"平均正确率", 24, right},
                 {"用时（分）", 24, right}},
                rows);
    sheet.Space(7);
  }
  return sheet.Finish();
}

QByteArray LearnerReportPdf(const std::vector<ResultRecord>& history, const SheetHeading& heading,
                            const FunctionNames& names) {
  // Name, number, class and room come from the last record, which is the newest because `history`
  // runs oldest first. With no history the sheet is still made, without a name.
  const ResultRecord* any = history.empty() ? nullptr : &history.back();
  const QString name = any != nullptr ? FromGbk(any->login_id) : QString();
  Sheet sheet("成绩单 " + name, FootText(heading), QPageLayout::Portrait);
  sheet.Line("成绩单", 20, true, Qt::AlignHCenter);
  sheet.Space(4);
  if (any != nullptr) {
    QStringList who{"姓名：" + name};
    if (!any->login_code.empty()) who << "考号：" + FromGbk(any->login_code);
    if (!any->class_name.empty()) who << "班级：" + FromGbk(any->class_name);
    if (!any->room.empty()) who << "机房：" + FromGbk(any->room);
    sheet.Line(who.join("　"), 12);
    sheet.Space(6);
  }
  const Gradebook book = BuildGradebook(history);
  if (!book.rows.empty()) {
    // `history` belongs to one learner, so the first row is taken as that learner's; the check
    // above keeps front() off an empty list.
    const GradebookRow& row = book.rows.front();
    std::vector<QStringList> lines;
    for (const auto& [fid, c] : row.functions) {
      const bool finished = c.runs > 0;
      lines.push_back({Utf8(names(fid)), QString::number(c.runs), finished ? Figure(c.best_speed) : "",
                       finished ? Figure(c.AverageSpeed()) : "",
                       finished ? Figure(c.AverageAccuracy()) + "%" : "", Minutes(c.time_ms)});
    }
    sheet.Line(QString("各功能（速度：字/分；练习总时间 %1 分钟）").arg(Minutes(row.time_ms)), 12, true);
    sheet.Space(1.5);
    const Qt::Alignment right = Qt::AlignRight;
    sheet.Table({{"功能", 60},
                 {"次数", 16, right},
                 {"最高速度", 24, right},
                 {"平均速度", 24, right},
                 {"平均正确率", 26, right},
                 {"用时（分）", 26, right}},
                lines);
    sheet.Space(7);
  }
  std::vector<QStringList> runs;
  for (const ResultRecord& r : history) {
    // Cut-off runs are listed too, with their figures, and the last, unnamed column marks them.
    runs.push_back({FromGbk(r.at), Utf8(names(r.fid)), Figure(r.speed), Figure(r.accuracy) + "%",
                    QString::number(r.correct), QString::number(r.wrong), Clock(r.time_ms),
                    r.Interrupted() ? "中断" : ""});
  }
  sheet.Line("历次练习", 12, true);
  sheet.Space(1.5);
  if (runs.empty()) sheet.Line("还没有成绩。", 11);
  const Qt::Alignment right = Qt::AlignRight;
  sheet.Table({{"时间", 40},
               {"功能", 44},
               {"速度", 18, right},
               {"正确率", 20, right},
               {"正确", 16, right},
               {"错误", 14, right},
               {"用时", 14, right},
               {"", 14}},
              runs);
  return sheet.Finish();
}

QByteArray CertificatePdf(const std::vector<ResultRecord>& history, int fid, const SheetHeading& heading,
                          const FunctionNames& names) {
  const ResultRecord* best = BestRun(history, fid);
  if (best == nullptr) return {};
  Sheet sheet("证书 " + FromGbk(best->login_id), QString(), QPageLayout::Landscape);
  QPainter& p = sheet.Painter();
  // Leaves out the lowest 8 mm of the 180 mm landscape height. Both frames are measured inward
  // from this rectangle, the red one by 2 mm and the gold one by 6 mm.
  const QRect page(0, 0, sheet.Width(), sheet.Height() - Sheet::Mm(8));
  p.setPen(QPen(QColor(0xA8, 0x1F, 0x2D), Sheet::Mm(1.6)));
  p.drawRect(page.adjusted(Sheet::Mm(2), Sheet::Mm(2), -Sheet::Mm(2), -Sheet::Mm(2)));
  p.setPen(QPen(QColor(0xC9, 0xA2, 0x4B), Sheet::Mm(0.5)));
  p.drawRect(page.adjusted(Sheet::Mm(6), Sheet::Mm(6), -Sheet::Mm(6), -Sheet::Mm(6)));
  p.setPen(QPen(QColor(0xA8, 0x1F, 0x2D)));
  sheet.y = Sheet::Mm(34);
  sheet.Line("证　书", 40, true, Qt::AlignHCenter);
  p.setPen(QPen(Qt::black));
  sheet.Space(20);
  QString who = FromGbk(best->login_id) + " 同学";
  if (!best->login_code.empty()) who += "（考号 " + FromGbk(best->login_code) + "）";
  sheet.Line(who, 22, true, Qt::AlignHCenter);
  sheet.Space(16);
  const QString where = best->class_name.empty() ? QString() : FromGbk(best->class_name) + " ";
  // Uses best->fid because `fid` may be 0. `where` brings its own trailing space, so a missing
  // class leaves no gap, and the percent sign after %4 is printed as it stands.
  sheet.Line(QString("在%1“%2”练习中，以每分钟 %3 字、正确率 %4% 的成绩")
                 .arg(where)
                 .arg(Utf8(names(best->fid)))
                 .arg(Figure(best->speed))
                 .arg(Figure(best->accuracy)),
             15, false, Qt::AlignHCenter);
  sheet.Space(4);
  sheet.Line("完成练习，特发此证，以资鼓励。", 15, false, Qt::AlignHCenter);
  QStringList place;
  if (!heading.room.empty()) place << Utf8(heading.room);
  // Keeps the first ten bytes, the length of a YYYY-MM-DD date; a shorter text is taken whole.
  place << FromGbk(best->at.substr(0, 10));
  p.setFont(SheetFont(13));
  // Placed from the bottom of the frame, not by `y`: it starts about 140 mm down, while the lines
  // above end near 125 mm.
  p.drawText(QRect(page.left() + Sheet::Mm(20), page.bottom() - Sheet::Mm(32), page.width() - Sheet::Mm(40),
                   Sheet::Mm(10)),
             Qt::AlignRight | Qt::AlignVCenter, place.join("　"));
  return sheet.Finish();
}

}  // namespace quillmoor::classroom
