// quillmoor-data voucher-book: prints a voucher book of a program folder as a
// PDF for learners who have no printed one: one A5 page per voucher page, its
// number large, its five items with their amounts.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "drills/voucher_book.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "tools/drill_driver.h"
#include "tools/skin/skin_art.h"
#include "tools/tool_command.h"

namespace quillmoor::tool {
namespace {

// Looks up one voucher book by its row in info.txt and paints it as a PDF, one sheet per voucher
// page. RunVoucherBook settles arguments, folder, row and book contents before it touches Qt; the
// application and the font substitutes must then be ready before WriteBook, as drawing text
// depends on them. WriteBook owns the PDF writer and the painter and calls DrawPage for each page,
// which lays everything out in device pixels. The book's strings are GBK and pass through Text on
// their way to Qt.
constexpr int kDpi = 300;
constexpr double kMarginMm = 12;

int Bad(const std::string& message) {
  std::fprintf(stderr, "quillmoor-data voucher-book: %s\n", message.c_str());
  return kBadInput;
}

QString Text(const std::string& gbk) { return QString::fromStdString(GbkToUtf8(gbk)); }

// Sizes are in pixels, like the coordinates in DrawPage, so text and boxes keep their proportions.
// At 300 dpi, 150 pixels make half an inch; a change of kDpi alone would change the printed size
// of everything.
QFont Font(const char* family, int pixels, bool bold = false) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// One voucher page: the book's name and the page number at the top, then the
// five items as the rows of a voucher, each amount right-aligned after "¥".
void DrawPage(QPainter& p, const QRect& area, const PrintedVoucherBook& book, int page) {
  // Only the size of the area is used; all coordinates start at the painter's origin.
  const int w = area.width();
  p.setPen(QPen(Qt::black, 3));
  p.setFont(Font("宋体", 40));
  p.drawText(QRect(0, 0, w, 60), Qt::AlignLeft | Qt::AlignVCenter, Text(book.book.display_name));
  p.setFont(Font("黑体", 150, true));
  p.drawText(QRect(0, 70, w, 220), Qt::AlignCenter, QString::fromUtf8("第 %1 页").arg(page + 1));
  p.drawLine(0, 320, w, 320);

  const int top = 380;
  // Leaves 140 px at the foot for the page line. An A5 sheet with these margins is about 2197 px
  // high, so a row gets (2197 - 380 - 140) / 5 = 335 px, of which the box takes 295 and the gap
  // below it 40.
  const int row_height = (area.height() - top - 140) / PrintedVoucherBook::kItems;
  for (int k = 0; k < PrintedVoucherBook::kItems; ++k) {
    const QRect row(0, top + k * row_height, w, row_height - 40);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(row);
    // The circle keeps 30 px clear above and below: a box of 295 px gives a diameter of 235 and a
    // digit of 235 * 6 / 10 = 141 px.
    const int d = row.height() - 60;
    const QRect number(row.left() + 30, row.top() + 30, d, d);
    p.drawEllipse(number);
    p.setFont(Font("黑体", d * 6 / 10, true));
    p.drawText(number, Qt::AlignCenter, QString::number(k + 1));
    p.setFont(Font("宋体", 44));
    p.drawText(QRect(number.right() + 40, row.top(), 300, row.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8("第%1条　金额").arg(k + 1));
    // Starts 60 px left of the middle and ends about 40 px short of the box's right edge; the text
    // is pulled in a further 20 px, so the rule sticks out past the last digit.
    const QRect amount(row.left() + w / 2 - 60, row.top() + 30, w / 2 + 20, row.height() - 60);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(amount.bottomLeft(), amount.bottomRight());
    p.setFont(Font("黑体", 72, true));
    const std::string& answer = book.pages[static_cast<size_t>(page)][static_cast<size_t>(k)];
    // An item without an answer keeps its ruled line but gets no "¥", so it reads as blank and not
    // as an amount of nothing. The page index has to be below pages.size(), which the loop in
    // WriteBook ensures.
    const QString shown = answer.empty() ? QString() : QString::fromUtf8("¥ ") + Text(VoucherPrintedAmount(answer));
    p.drawText(amount.adjusted(0, 0, -20, 0), Qt::AlignRight | Qt::AlignVCenter, shown);
  }
  p.setFont(Font("宋体", 34));
  p.drawText(QRect(0, area.height() - 60, w, 60), Qt::AlignCenter,
             QString::fromUtf8("%1　第 %2 页，共 %3 页")
                 .arg(Text(book.book.book_name))
                 .arg(page + 1)
                 .arg(book.pages.size()));
}

bool WriteBook(const PrintedVoucherBook& book, const std::string& path) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(kDpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));
  writer.setTitle(Text(book.book.display_name));
  writer.setCreator(QStringLiteral("quillmoor-data voucher-book"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  // Must use the resolution set on the writer, or the layout would not match the sheet. The
  // painter's origin already lies inside the margins, so only width and height are passed on;
  // adding the rectangle's offset would count the margins twice.
  const QRect area = writer.pageLayout().paintRectPixels(kDpi);
  for (size_t page = 0; page < book.pages.size(); ++page) {
    // Beginning to paint opens the first page, so a new one is asked for only from the second on;
    // otherwise the book would start with an empty sheet.
    if (page > 0 && !writer.newPage()) return false;
    DrawPage(painter, QRect(0, 0, area.width(), area.height()), book, static_cast<int>(page));
  }
  // Ending the painter completes the document, so its result counts as part of the success of the
  // write.
  return painter.end();
}

int RunVoucherBook(int argc, char** argv) {
  std::string folder;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--folder") {
      if (i + 1 >= argc) return Bad("--folder needs a folder");
      folder = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Bad("unknown option " + arg);
    } else {
      rest.push_back(arg);
    }
  }
  if (folder.empty()) folder = DefaultProgramFolder();
  if (folder.empty() || rest.size() != 2) return Bad("needs [--folder DIR] BOOKROW OUT.pdf");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return Bad("no folder " + folder);
  // Rows count from 1 for the user and from 0 for the reader, hence the *row - 1 below.
  const std::optional<int> row = WholeNumber(rest[0]);
  if (!row || *row < 1) return Bad("BOOKROW is the line of info.txt, 1 for the first book");
  PrintedVoucherBook book;
  // The book reader gets the path in GBK, while folder keeps its original spelling for the
  // directory check and the message.
  const std::string gbk_folder = Utf8ToGbk(folder) + "/";
  if (!ReadPrintedVoucherBook(gbk_folder, *row - 1, &book)) {
    return Bad("material/CP/info.txt has no book " + rest[0]);
  }
  // Without this test a book with no pages would still produce a PDF holding one blank sheet.
  if (book.pages.empty()) return Bad("book " + rest[0] + " has no answer files");

  if (!skin::EnsureGuiApplication()) return Bad("cannot start the drawing system");
  InstallFontSubstitutes();
  // Written beside the target and moved over it, so that a failure leaves no
  // half-written book.
  const std::string part = rest[1] + ".part";
  if (!WriteBook(book, part)) {
    // The error_code form does not throw, so a failed clean-up cannot hide the message that
    // follows.
    std::filesystem::remove(part, ec);
    return Bad("cannot write " + rest[1]);
  }
  // An earlier OUT.pdf stays untouched up to this point. Being in the same folder, the part file
  // is normally on the same file system, which a rename needs.
  std::filesystem::rename(part, rest[1], ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return Bad("cannot write " + rest[1]);
  }
  return 0;
}

}  // namespace

// Runs during static initialisation, so the command is known before main starts.
const bool registered_voucher_book = RegisterCommand(
    {"voucher-book", "[--folder DIR] BOOKROW OUT.pdf",
     "Print the voucher book of line BOOKROW (1 = first) of material/CP/info.txt as an A5 PDF: "
     "a page per voucher page, five items each. DIR is the program folder (default: the installed one).",
     RunVoucherBook});

}  // namespace quillmoor::tool
