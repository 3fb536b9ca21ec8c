/*
 * Drives the input area and its rows with real Qt widgets, synthetic keys, input method events and
 * grabbed pixels. AreaWindow joins a model, a result recorder and a shown widget, so a key sent to
 * a row runs through the model and returns as row records, while the recorder's text tells how it
 * was judged. Other tests build bare rows or a bare area to check drawing alone. A QApplication
 * has to exist before any of them runs.
 */
#include "typing/input_area_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "platform/fonts.h"
#include "platform/gbk.h"
#include "typing/input_line.h"
#include "typing/scroll_view.h"
#include "typing/typing_test_util.h"

namespace quillmoor {
namespace {

using testing::Cells;

// What the input method learns when it asks the widget.
QVariant Ask(QWidget* widget, Qt::InputMethodQuery query) {
  // An event nobody answers leaves an invalid QVariant, whose toBool() is false; the checks for
  // disabled input rely on that.
  QInputMethodQueryEvent event(query);
  QApplication::sendEvent(widget, &event);
  return event.value(query);
}
using testing::ResultRecorder;

// A real area window of 700 x 600 over a text model, the way the practice
// host sets one up.
struct AreaWindow {
  explicit AreaWindow(int layout_type, const std::string& material_utf8, int rows_of_type = 8) {
    InstallFontSubstitutes();
    InputAreaLook look;
    look.rows_of_type.fill(rows_of_type);
    widget = std::make_unique<InputAreaWidget>(model, look, nullptr);
    widget->resize(700, 600);
    // The display is attached and the rows built before the material is set, because the widget
    // drops reports about slots it has no row for.
    model.SetDisplay(widget.get());
    const int rows = TypedRowCount(layout_type, rows_of_type);
    widget->BuildRows(layout_type, rows);
    // The 700 here has to match the width given to resize, or the model would break lines for a
    // different row width than the one drawn.
    model.SetLineWidths(AvailableLineWidth(layout_type, 700, 0, look.values),
                        FreeLineWidth(layout_type, 700, look.values));
    model.SetLayoutType(layout_type, rows);
    model.SetAccepting(true);
    model.SetMaterial(Cells(material_utf8));
    widget->show();
    widget->activateWindow();
    // Lets the show and activation events arrive, so that rows can take the focus and later paints
    // are not mixed with the first one.
    QApplication::processEvents();
  }
  ~AreaWindow() { model.SetDisplay(nullptr); }

  InputLine* Row(int slot) { return widget->TypedRow(slot); }
  std::string RowText(InputLine* row) {
    std::string out;
    // Control characters and line breaks have empty text, so they leave no trace in the result.
    for (int i = 0; i < row->RecordCount(); ++i) out += row->RecordAt(i).text.toStdString();
    return out;
  }

  // The order of these members matters. The model is built with the addresses of fallback and
  // results, and the widget, declared last, is destroyed first, while the model its destructor
  // calls still exists.
  ResultRecorder results;
  FixedCellMeasure fallback{12, 24};
  InputArea model{&fallback, nullptr, &results};
  std::unique_ptr<InputAreaWidget> widget;
};

TEST(InputAreaWidgetTest, KeysTypedIntoTheRowAreComparedAndColoured) {
  AreaWindow w(0, "hello world");
  InputLine* row = w.Row(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(w.RowText(w.widget->MaterialRow(0)), "hello world");
  QTest::keyClicks(row, "hex");
  // The third key meets the "l" of "hello", so it is recorded with -1 where the right keys have
  // +1.
  EXPECT_EQ(w.results.text, "h+1 e+1 x-1");
  EXPECT_EQ(w.RowText(row), "hex");
  EXPECT_EQ(row->RecordAt(0).status, CellStatus::kFinished);
  EXPECT_EQ(row->RecordAt(2).status, CellStatus::kError);
  EXPECT_EQ(w.widget->MaterialRow(0)->RecordAt(2).status, CellStatus::kError);
  QTest::keyClick(row, Qt::Key_Backspace);
  EXPECT_EQ(w.RowText(row), "he");
  // CaretX(-1) is the end of the row's text. The sum has no spacing term, so it holds only for a
  // look whose CharSpacing is 0.
  EXPECT_EQ(row->CaretX(-1), row->TextRect().left() + row->RecordAt(0).width + row->RecordAt(1).width);
}

// Records the rectangles a widget is asked to repaint.
struct PaintRects : QObject {
  explicit PaintRects(QWidget* watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the event before the widget does; returning false lets the paint go ahead.
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
  std::vector<QRect> rects;
};

// One key in the middle of a line repaints the cell it typed (and the caret)
// in the typed row and that one cell in the material row, not the rows.
// Whether any pixel of the cell `index` of a painted row has `colour`.
bool CellHas(InputLine& row, int index, QRgb colour) {
  const QImage image = row.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int left = row.CaretX(index);
  for (int x = left; x < left + row.RecordAt(index).width; ++x) {
    for (int y = 0; y < image.height(); ++y) {
      // The mask drops the alpha byte, which qRgb sets to 255.
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  }
  return false;
}

// A space shows nothing of itself: the one that ends a material line gets a
// faint mark, a wrong typed space one in the error colour; the others none.
TEST(InputAreaWidgetTest, LineEndSpacesAndWrongSpacesAreMarked) {
  InstallFontSubstitutes();
  // Four pairs of background and text colour, for normal, finished, selected and error. Red is the
  // low byte, so 0x0000FF is the pure red looked for below and 0x008000 is green.
  const std::array<int, 8> colours{0xFFFFFF, 0x000000, 0xFFFFFF, 0x008000,
                                   0x000000, 0xFFFFFF, 0xFFFFFF, 0x0000FF};
  InputLine material(nullptr), typed(nullptr);
  for (InputLine* row : {&material, &typed}) {
    row->resize(300, 30);
    row->SetTextRect(QRect(0, 0, 300, 30));
    row->SetFontHeight(20);
    row->SetColours(colours);
  }
  // The other row stays a material row, the only kind that gets the faint mark at its end.
  typed.SetTypedRow(true);
  // Each cell is two bytes with a leading zero for a single-byte character, so the length is
  // passed explicitly; as a C string the literal would look empty.
  for (const char* cell : {"\0a", "\0 ", "\0b", "\0 "}) material.AppendCell(CellStatus::kNormal, cell, 2);
  EXPECT_FALSE(CellHas(material, 1, qRgb(150, 150, 150)));  // inside the line
  EXPECT_TRUE(CellHas(material, 3, qRgb(150, 150, 150)));   // the line's last cell

  typed.AppendCell(CellStatus::kFinished, "\0 ", 2);
  typed.AppendCell(CellStatus::kError, "\0 ", 2);
  EXPECT_FALSE(CellHas(typed, 0, qRgb(255, 0, 0)));
  // This space is also the last cell, but in a typed row only the error status earns a mark.
  EXPECT_TRUE(CellHas(typed, 1, qRgb(255, 0, 0)));
}

// Rows of image `image` holding a pixel darker than mid-grey.
int InkRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Each pixel row counts once however much ink it has, so the result measures height and
      // ignores sideways shifts.
      if (qGray(image.pixel(x, y)) < 128) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// Tall characters keep their top stroke (再 is not 冉, 自 not 目) and their
// foot at every font and row height the layouts use.
TEST(InputAreaWidgetTest, TallCharactersAreDrawnWholeAtEveryRowHeight) {
  InstallFontSubstitutes();
  const struct {
    int font;
    int row;
  } sizes[] = {{24, 24}, {24, 30}, {16, 18}, {16, 26}, {12, 24}};
  // With font 24 in a row of 24 there is no spare room, so GlyphBaseline has to move a tall glyph
  // to keep it whole.
  for (const auto& size : sizes) {
    for (const char* utf8 : {"再", "自", "g"}) {
      InputLine row(nullptr);
      row.resize(60, size.row);
      row.SetFontHeight(size.font);
      // Centres the text: font 16 in a row of 26 starts at 5.
      row.SetTextRect(QRect(0, (size.row - size.font) / 2, 60, size.font));
      row.SetColours({0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000});
      // A Chinese character is two GBK bytes already; "g" is one and gets a zero byte in front.
      // The explicit length 1 is needed, or the string would end at that zero and be empty.
      const std::string cell = Utf8ToGbk(utf8).size() == 2 ? Utf8ToGbk(utf8) : std::string("\0", 1) + utf8;
      row.AppendCell(CellStatus::kNormal, cell.data(), 2);
      // The reference has room to spare: for font 24 it is 72 high with the baseline at 48, so
      // nothing is cut off. Equal ink heights then mean the row cut nothing either.
      QImage whole(60, 3 * size.font, QImage::Format_RGB32);
      whole.fill(Qt::white);
      {
        // The inner block ends the painter before the image is read.
        QPainter p(&whole);
        p.setFont(TypingFont(size.font));
        p.setPen(Qt::black);
        p.drawText(QPointF(0, 2 * size.font), QString::fromUtf8(utf8));
      }
      EXPECT_EQ(InkRows(row.grab().toImage()), InkRows(whole))
          << utf8 << " font " << size.font << " row " << size.row;
    }
  }
}

TEST(InputAreaWidgetTest, AKeyRepaintsItsCellNotTheRow) {
  AreaWindow w(0, "hello world, hello again");
  InputLine* row = w.Row(0);
  InputLine* material = w.widget->MaterialRow(0);
  QTest::keyClicks(row, "hello");
  // Flushes the repaints of "hello" before the recorders are installed, so that they see only
  // those of the next key.
  QApplication::processEvents();
  PaintRects typed_paints(row), material_paints(material);
  // Cell 5 of the material is the space after "hello", so this key is wrong and changes the colour
  // of that material cell.
  QTest::keyClicks(row, "x");
  QApplication::processEvents();
  ASSERT_FALSE(typed_paints.rects.empty());
  ASSERT_EQ(material_paints.rects.size(), 1u);
  const QRect cell(material->CaretX(5), 0, material->RecordAt(5).width, material->height());
  EXPECT_TRUE(material_paints.rects[0].contains(cell));
  // UpdateCells adds 2 pixels for glyphs that reach past their advance.
  EXPECT_LE(material_paints.rects[0].width(), cell.width() + 2);
  // The typed row repaints from the new cell to its right edge, so only the left bound is checked.
  for (const QRect& r : typed_paints.rects) EXPECT_GE(r.left(), row->CaretX(5) - 2);
}

TEST(InputAreaWidgetTest, OneEnterPerKeyPress) {
  AreaWindow w(1, "ab\r\ncd");
  InputLine* row = w.Row(0);
  QTest::keyClicks(row, "a");
  QTest::keyClick(row, Qt::Key_Return);  // carries the text "\r" as well
  EXPECT_EQ(w.results.text, "a+1 LB-2");  // two cells of the line skipped
  EXPECT_EQ(w.model.CurrentLine(), 1);
}

TEST(InputAreaWidgetTest, CommittedChineseArrivesAsGbkBytesAndTheCaretAnswersTheInputMethod) {
  AreaWindow w(2, "中文输入");
  InputLine* row = w.Row(0);
  row->setFocus();
  QInputMethodEvent preedit(QStringLiteral("zhong"), {});
  QApplication::sendEvent(row, &preedit);
  // Text still being composed is kept in the row for drawing and sends the model nothing.
  EXPECT_EQ(w.results.text, "");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("中文"));
  QApplication::sendEvent(row, &commit);
  // The row forwards four single bytes, and the recorder shows two judged characters.
  EXPECT_EQ(w.results.text, "中+1 文+1");
  const QRect caret = Ask(row, Qt::ImCursorRectangle).toRect();
  EXPECT_EQ(caret.left(), row->CaretX(-1));
  EXPECT_GT(caret.left(), row->TextRect().left());
  EXPECT_EQ(caret.top(), row->TextRect().top());
  EXPECT_TRUE(Ask(row, Qt::ImEnabled).toBool());
  EXPECT_FALSE(Ask(w.widget->MaterialRow(0), Qt::ImEnabled).toBool());
}

TEST(InputAreaWidgetTest, WithoutTheSystemInputMethodRowsStillForwardKeys) {
  AreaWindow w(2, "ab");
  w.widget->SetSystemInputMethod(false);
  // Building destroys the old rows, so the row pointer is fetched only afterwards.
  w.widget->BuildRows(2, w.widget->RowCount());  // rows built afterwards too
  InputLine* row = w.Row(0);
  row->setFocus();
  EXPECT_FALSE(Ask(row, Qt::ImEnabled).toBool());
  EXPECT_FALSE(row->testAttribute(Qt::WA_InputMethodEnabled));
  QTest::keyClick(row, 'a');
  EXPECT_EQ(w.results.text, "a+1");
  // Switching back on reaches the existing rows without another build.
  w.widget->SetSystemInputMethod(true);
  EXPECT_TRUE(Ask(row, Qt::ImEnabled).toBool());
}

TEST(InputAreaWidgetTest, OverlayRowShowsMaterialWithCaretAfterTheTypedPart) {
  AreaWindow w(4, "abcdef");
  InputLine* row = w.Row(0);
  EXPECT_EQ(w.widget->MaterialRow(0), nullptr);
  QTest::keyClicks(row, "abx");
  // The row keeps the whole material, and typing changes only the statuses: "a" and "b" finished,
  // "c" wrong, "d" untouched.
  EXPECT_EQ(w.RowText(row), "abcdef");
  EXPECT_EQ(row->RecordAt(1).status, CellStatus::kFinished);
  EXPECT_EQ(row->RecordAt(2).status, CellStatus::kError);
  EXPECT_EQ(row->RecordAt(3).status, CellStatus::kNormal);
  // The caret stands at column 3 here, not at the end of the records.
  EXPECT_EQ(Ask(row, Qt::ImCursorRectangle).toRect().left(), row->CaretX(3));
}

TEST(InputAreaWidgetTest, ANarrowRowShowsTheEndOfItsText) {
  AreaWindow w(5, "");
  w.model.SetCompareMode(false);
  InputLine* row = w.Row(0);
  row->SetTextRect(QRect(0, 0, 60, 24));
  for (int i = 0; i < 20; ++i) row->AppendCell(CellStatus::kNormal, "\0m", 2);
  // FirstVisible adds widths from the end until they exceed the text rectangle. With cells 12 wide
  // and no spacing, five make 60 and still fit, the sixth makes 72, so cell 15 is the first shown
  // and the caret lands at 60.
  EXPECT_GT(row->FirstVisible(), 0);
  EXPECT_LE(row->CaretX(-1), 60);
}

TEST(InputAreaWidgetTest, MaterialRowsForwardNothingAndPassTheFocusOn) {
  AreaWindow w(0, "abc");
  QTest::keyClicks(w.widget->MaterialRow(0), "a");
  EXPECT_EQ(w.results.text, "");
  // hasFocus() is true only in the active window.
  QApplication::setActiveWindow(w.widget.get());
  // The click focuses the material row, whose on_focused callback hands the focus to the typed row
  // of the current line.
  QTest::mouseClick(w.widget->MaterialRow(1), Qt::LeftButton);
  EXPECT_TRUE(w.Row(0)->hasFocus());
}

}  // namespace
}  // namespace quillmoor

namespace quillmoor {
namespace {

// The area paints the background of the layout type it shows, where a
// repaint reaches.
TEST(InputAreaWidgetTest, PaintsTheBackgroundOfItsLayoutType) {
  InstallFontSubstitutes();
  std::vector<int> asked;
  InputAreaLook look;
  look.paint_background = [&asked](QPainter& painter, int type, const QRect& dirty) {
    // One type may be painted several times, so only a change of type is noted.
    if (asked.empty() || asked.back() != type) asked.push_back(type);
    painter.fillRect(dirty, QColor(10 * type, 0, 0));
    return true;
  };
  FixedCellMeasure measure{12, 24};
  InputArea model{&measure, nullptr, nullptr};
  InputAreaWidget widget(model, look, nullptr);
  widget.resize(700, 600);
  widget.BuildRows(2, 3);
  // Type 2 paints red 20 and type 4 red 40. The pixel has to lie outside the rows, which are drawn
  // over the background.
  EXPECT_EQ(widget.grab().toImage().pixelColor(1, 1), QColor(20, 0, 0));
  widget.BuildRows(4, 3);
  EXPECT_EQ(widget.grab().toImage().pixelColor(1, 1), QColor(40, 0, 0));
  EXPECT_EQ(asked, (std::vector<int>{2, 4}));
}

TEST(InputAreaWidgetTest, RowsOfEveryLayoutType) {
  for (int type = 0; type < 9; ++type) {
    AreaWindow w(type, "abc def", 8);
    const int rows = TypedRowCount(type, 8);
    ASSERT_EQ(w.widget->RowCount(), rows) << type;
    const bool material = MaterialRowCount(type, 8) > 0;
    EXPECT_EQ(w.widget->MaterialRow(0) != nullptr, material) << type;
    // AreaWindow leaves the spacing and layout values of its look at their defaults, so the
    // expected rectangle is computed with 0 and a default AreaLayoutValues.
    const Rect expected = TypedRowRect(type, 0, rows, 700, 0, AreaLayoutValues{});
    EXPECT_EQ(w.Row(0)->geometry(), QRect(expected.left, expected.top, expected.right - expected.left,
                                          expected.bottom - expected.top))
        << type;
    // The first typed row shows the material itself only in type 4.
    EXPECT_EQ(w.RowText(w.Row(0)), type == 4 ? "abc def" : "") << type;
  }
}

}  // namespace
}  // namespace quillmoor
