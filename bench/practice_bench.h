#pragma once

// Shared by the benchmarks that type into the real practice window: a practice
// function opened in a 1024x768 window over a scratch database, with the
// program folder's skin (ui_bench_support.h), and the key events that type a
// cell of its material.

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/practice_factory.h"
#include "exercise/exercise_page.h"
#include "exercise/practice_host.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/test_database.h"
#include "typing/input_area_widget.h"
#include "typing/input_line.h"

#include "ui_bench_support.h"

namespace quillmoor {

struct NoQuestions : Prompter {
  Answer Ask(const std::string&, Buttons b) override { return b == Buttons::kOk ? Answer::kOk : Answer::kNo; }
};

// The first file of a material folder below the program folder ("article\\english\\"); empty when none.
inline std::string FirstMaterial(const std::string& folder, const std::string& below) {
  std::vector<FolderEntry> files = ListFolder(folder + "material\\" + below, ".txt");
  std::string text;
  if (!files.empty()) ReadWholeFile(folder + "material\\" + below + files.front().name, &text);
  return text;
}

// Sends what types `cell` to the focused widget: a key press for a byte, the
// input method's commit for a Chinese character.
inline void TypeCell(Cell cell) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) return;
  if (!cell.IsSingleByte() && cell != kLineBreakCell) {
    const char gbk[2] = {static_cast<char>(cell.First()), static_cast<char>(cell.Second())};
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(GbkToUtf8(std::string(gbk, 2))));
    QApplication::sendEvent(target, &commit);
    return;
  }
  if (cell == kLineBreakCell) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    return;
  }
  const QChar c = QChar(cell.Second());
  const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
  QKeyEvent press(QEvent::KeyPress, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
  QApplication::sendEvent(target, &press);
}

inline int TypedPaints(InputAreaWidget* area) {
  int sum = 0;
  for (int s = 0; s < area->RowCount(); ++s) sum += area->TypedRow(s)->PaintCount();
  return sum;
}

// Runs the event loop for `ms` of wall time, so timers fire as between the keys of a learner.
inline void RunEventsFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A practice function of the catalogue's English article kind (FID 111) open
// on `text` in browsing mode, with the function parameters given (GBK name,
// value pairs in UTF-8).
class BenchPractice {
 public:
  BenchPractice() : skin_(Folder(), 2) {}
  ~BenchPractice() {
    if (practice_.host != nullptr) practice_.Close(app_);
  }

  // Opens it; false when it did not open.
  bool Open(const std::string& text, const std::vector<std::pair<const char*, const char*>>& params) {
    const std::string folder = Folder();
    skin_.LoadButtonImageTable();
    skin_.LoadPositionTable();
    ProgramScreenPictures().PrepareLayoutBackgrounds(skin_, PracticeRect(Rect{0, 0, 1024, 768}, skin_));
    app_.SetDatabase(database_.Release());
    app_.SetAppFolder(folder);
    LoginIdentity edited_login = app_.Login();
    edited_login.LoginId = "bench";
    app_.SetLogin(edited_login);
    Settings edited_settings = app_.UserSettings();
    edited_settings.exercise.ExerciseTime = 3000;
    edited_settings.exercise.RepeatMode = 1;
    edited_settings.exercise.PromptType = 1;
    auto& colours = edited_settings.Colours;
    colours.TextNormalBackColor = colours.TextFinishedBackColor = colours.TextErrorBackColor = -1;
    colours.TextFinishedColor = 0x008000;
    colours.TextErrorColor = 0x0000FF;
    app_.SetUserSettings(edited_settings);
    app_.SetMainClientRect(Rect{0, 0, 1024, 768});
    for (const auto& [name, value] : params) {
      app_.Database()->Execute(
          "INSERT INTO [FunctionParams] ([FuncId],[ParamName],[ParamValue]) VALUES (111,?,?)",
          {Gbk(name), Gbk(value)});
    }
    window_.resize(1024, 768);
    window_.show();
    FunctionRecord f;
    f.FID = 111;
    CopyToField("English", f.ShortName, FunctionRecord::kShortText);
    QElapsedTimer opening;
    opening.start();
    OpenPracticeFunction(app_, skin_, prompter_, actions_, &window_, f, &practice_);
    if (practice_.host == nullptr) return false;
    practice_.host->Timer().stop();
    practice_.page->ApplyMaterialText(text);
    QApplication::setActiveWindow(&window_);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    open_ms_ = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    return true;
  }

  ExercisePage& Page() { return *practice_.page; }
  InputAreaWidget* Area() { return practice_.host->AreaWidget(); }
  AppState& App() { return app_; }
  // From opening the function to its page painted with the material, in ms.
  double OpenMs() const { return open_ms_; }

 private:
  TestDatabase database_;
  AppState app_;
  SkinCatalogue skin_;
  QWidget window_;
  NoActions actions_;
  NoQuestions prompter_;
  OpenedPractice practice_;
  double open_ms_ = 0;
};

// Types the expected cell and waits until a typed row has repainted; the
// microseconds that took.
inline double KeyToRepaint(BenchPractice& practice) {
  const int before = TypedPaints(practice.Area());
  QElapsedTimer t;
  t.start();
  TypeCell(practice.Page().Area().ExpectedCell());
  for (int spin = 0; spin < 100 && TypedPaints(practice.Area()) == before; ++spin) {
    QApplication::processEvents();
  }
  return static_cast<double>(t.nsecsElapsed()) / 1000.0;
}

}  // namespace quillmoor
