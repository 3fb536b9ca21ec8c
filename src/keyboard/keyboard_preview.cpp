// keyboard_preview: the on-screen keyboards and finger guide in a window of
// their own, for looking at them (and measuring them) without an exercise.
//
//   keyboard_preview PROGRAM_FOLDER standard|wubi|keypad TEXT
//
// The window shows TEXT as the material; each key typed that matches the next
// character moves on, and the keyboard and hand point at what comes next, as
// an exercise page does. Wubi shows the word up to the next space as a code.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <string>

#include "keyboard/keyboard_hint.h"
#include "keyboard/keyboard_windows.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "skin/bitmap.h"
#include "skin/skin_catalogue.h"
#include "typing/cells.h"

namespace quillmoor {
namespace {

class PreviewWindow : public QWidget {
 public:
  PreviewWindow(const SkinCatalogue& skin, KeyboardChoice choice, const std::string& text)
      : cells_(EncodeCells(ByteString(text.c_str()))) {
    setFixedSize(1024, 768);
    pattern_ = LoadBitmapFile(skin.SkinPath(Gbk("Quillmoor-背景-2.bmp")));
    const int practice_width = 1024 - 40;
    const KeyboardPlacement placement = PlaceKeyboards(choice, practice_width, skin);
    area_ = new QWidget(this);
    area_->setGeometry(20, 20, practice_width, 728);
    windows_ = CreateKeyboardWindows(area_, placement, skin.SkinFolder());
    ShowKeyboardWindows(windows_, true);
    hint_.SetChoice(choice);
    hint_.Attach(windows_.Models());
    material_ = new QLabel(area_);
    material_->setGeometry(
        40, 20, choice == KeyboardChoice::kNumeric ? practice_width - 320 : practice_width - 80, 240);
    material_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    material_->setWordWrap(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(28);
    material_->setFont(font);
    Update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    FillPattern(p, MakeRect(0, 0, width(), height()), pattern_);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const QByteArray typed = event->text().toLatin1();
    if (typed.size() == 1 && position_ < CellCount(cells_) &&
        CellAt(cells_, position_) == Cell(0, static_cast<unsigned char>(typed[0]))) {
      ++position_;
      Update();
    }
  }

 private:
  void Update() {
    const int count = CellCount(cells_);
    const Cell expected = position_ < count ? CellAt(cells_, position_) : Cell();
    ByteString word;
    for (int i = position_; i < count && CellAt(cells_, i).Second() != ' '; ++i)
      AppendCell(word, CellAt(cells_, i));
    hint_.Update(false, expected, word);
    QString shown;
    for (int i = 0; i < count; ++i) {
      const QChar c(CellAt(cells_, i).Second());
      shown += i == position_ ? QStringLiteral("<u><b>%1</b></u>").arg(c) : QString(c);
    }
    material_->setText(shown);
  }

  ByteString cells_;
  int position_ = 0;
  QImage pattern_;
  QWidget* area_ = nullptr;
  QLabel* material_ = nullptr;
  KeyboardWindows windows_;
  KeyboardHint hint_;
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char** argv) {
  using namespace quillmoor;
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: keyboard_preview PROGRAM_FOLDER standard|wubi|keypad TEXT\n");
    return 2;
  }
  const std::string scene = argv[2];
  const KeyboardChoice choice = scene == "standard" ? KeyboardChoice::kStandard
                                : scene == "wubi"   ? KeyboardChoice::kWubiOrKey
                                : scene == "keypad" ? KeyboardChoice::kNumeric
                                                    : KeyboardChoice::kNone;
  if (choice == KeyboardChoice::kNone) {
    std::fprintf(stderr, "keyboard_preview: unknown keyboard '%s'\n", argv[2]);
    return 2;
  }
  InstallFontSubstitutes();
  std::string folder = Utf8ToGbk(argv[1]);
  if (folder.empty() || folder.back() != '/') folder += '/';
  SkinCatalogue skin(folder, 2);
  skin.LoadPositionTable();
  PreviewWindow window(skin, choice, argv[3]);
  window.setWindowTitle(QStringLiteral("keyboard preview"));
  window.show();
  return app.exec();
}
