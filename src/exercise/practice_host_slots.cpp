// The practice host's child windows: the input area, the input-method strip
// and the three dialog slots.
#include <QApplication>
#include <QDialog>

#include <algorithm>

#include "exercise/course_dialogs.h"
#include "exercise/exercise_page.h"
#include "exercise/figures.h"
#include "exercise/key_analysis.h"
#include "exercise/practice_host.h"
#include "exercise/result_dialog.h"
#include "exercise/settings_dialogs.h"
#include "exercise/zone_dialog.h"
#include "platform/gbk.h"
#include "platform/qt_text.h"
#include "skin/bitmap.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/login_identity.h"
#include "store/settings.h"
#include "typing/input_area_widget.h"
#include "wubi/wubi_input_window.h"

namespace quillmoor {

AreaEnvironment PracticeHost::CreateInputArea(InputArea& area, int font_height) {
  const TextLayoutRecord record = GetTextLayout(skin_.SkinMode());
  InputAreaLook look;
  look.colours = {page_.Context().settings.Colours.TextNormalBackColor,   page_.Context().settings.Colours.TextNormalColor,   page_.Context().settings.Colours.TextFinishedBackColor,
                  page_.Context().settings.Colours.TextFinishedColor,     page_.Context().settings.Colours.TextSelectedBackColor, page_.Context().settings.Colours.TextSelectedColor,
                  page_.Context().settings.Colours.TextErrorBackColor,    page_.Context().settings.Colours.TextErrorColor};
  auto rows = RowsOfLayoutTypes(skin_.SkinMode());
  look.values = WithFontHeight(record.values, font_height, rows);
  look.k_space = skin_.NamedPosition("KEYBOARD_NUM_SPACE_WIDTH").x;
  for (size_t t = 0; t < rows.size(); ++t) look.rows_of_type[t] = rows[t];
  look.gray = LoadBitmapFile(skin_.SkinPath(Gbk("Quillmoor-背景-4.bmp")));
  look.white = LoadBitmapFile(skin_.SkinPath(Gbk("Quillmoor-背景-1.bmp")));
  look.paint_background = [pictures = record.Backgrounds](QPainter& painter, int type, const QRect& dirty) {
    return ProgramScreenPictures().Paint(painter, pictures[static_cast<size_t>(type)], dirty);
  };

  const Rect client{0, 0, width(), height()};
  const Rect practice = PracticeRect(client, skin_);
  delete area_;
  area_ = new InputAreaWidget(area, look, this);
  area_->setGeometry(ToQRect(practice));
  area_->show();

  AreaEnvironment env;
  env.display = area_;
  env.measure = area_;
  env.width = area_->width();
  env.k_space = look.k_space;
  env.values = look.values;
  env.rows_of_type = look.rows_of_type;
  return env;
}

KeyTranslator* PracticeHost::CreateInputMethod() {
  if (area_ == nullptr) return nullptr;
  if (ime_window_ == nullptr) {
    ime_window_ = new WubiInputWindow([this] { return page_.CodeTables(); }, area_);
    ime_window_->hide();
    ime_window_->setGeometry(WubiInputWindow::Placement(skin_, area_->size()));
    ime_window_->Prepare(skin_, page_.Function().FID);
    ime_window_->show();
    area_->SetSystemInputMethod(false);
  }
  return &ime_window_->Ime();
}

void PracticeHost::BuildRows(int layout_type, int rows) {
  // The bill, voucher and word drills type into their own windows.
  if (drill_window_ != nullptr && radicals_drill_ == nullptr) layout_type = rows = -1;
  if (area_ != nullptr) area_->BuildRows(layout_type, std::max(rows, 0));
}

// The figures are repainted a little after the key that changed them, so
// that the typed character reaches the screen in a frame of its own, and a
// burst of keys repaints them once.
void PracticeHost::ReceiveStats(const ExerciseStats& stats) {
  stats_ = stats;
  if (!figures_timer_.isActive()) figures_timer_.start();
}

void PracticeHost::RepaintFigures() {
  const std::array<std::string, 6> texts = PanelTexts(stats_, page_.FiguresStyle());
  for (size_t k = 0; k < 6; ++k) {
    if (texts[k] == shown_figures_[k]) continue;
    shown_figures_[k] = texts[k];
    update(stats_rects_[k]);
    if (figure_labels_[k] != nullptr) figure_labels_[k]->SetValue(FromGbk(texts[k]));
  }
}

void PracticeHost::RedrawPause() { update(pause_rect_); }

void PracticeHost::Redraw() { update(); }

// Without a window manager nobody gives a window the keyboard back when a box
// or dialog over it closes: the host takes it itself, for the drill (which
// takes the keys in place of the rows) or the current row.
void PracticeHost::FocusInputArea() {
  if (!isVisible()) return;
  if (window() != QApplication::activeWindow()) window()->activateWindow();
  if (drill_window_ != nullptr) {
    drill_window_->setFocus(Qt::OtherFocusReason);
  } else if (area_ != nullptr) {
    area_->FocusCurrentRow();
  }
}

// The keyboard and hand windows the choice asks for (none for others).
KeyboardModels PracticeHost::CreateKeyboards(KeyboardChoice choice) {
  keyboards_ = CreateKeyboardWindows(this, choice, PracticeRect(Rect{0, 0, width(), height()}, skin_), skin_);
  return keyboards_.Models();
}

void PracticeHost::ShowKeyboards(bool show) {
  ShowKeyboardWindows(keyboards_, show);
  if (!show) {
    if (area_ != nullptr) area_->update();
    update();
  }
}

void PracticeHost::Centre(QWidget* dialog) {
  dialog->adjustSize();
  const QPoint centre = mapToGlobal(rect().center());
  dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
}

// A dialog may be destroyed from inside its own handler (OK applies the
// settings, which close it): it goes once that handler is done.
void PracticeHost::Drop(QDialog** slot) {
  if (*slot == nullptr) return;
  const bool had_focus = (*slot)->isActiveWindow();
  (*slot)->hide();
  (*slot)->deleteLater();
  *slot = nullptr;
  // Typing goes on where it was once the dialog is gone.
  if (had_focus) FocusInputArea();
}

void PracticeHost::ShowResult(const ExerciseStats& stats) {
  Drop(&result_dialog_);
  // Drills count no keystrokes of a unit: their dialog stays as it was.
  const std::vector<UnitStats>& units = page_.KeyStats();
  const std::string weakest =
      units.empty() ? std::string() : WeakestLine(units, TargetsOf(page_.Context().settings));
  result_dialog_ = new ResultDialog(
      stats, this, [this] { FocusInputArea(); }, weakest, page_.FiguresStyle().unit);
  Centre(result_dialog_);
  result_dialog_->show();
  // Without a window manager nothing else gives the new window the keyboard.
  result_dialog_->raise();
  result_dialog_->activateWindow();
}

void PracticeHost::DestroyResultDialog() { Drop(&result_dialog_); }

void PracticeHost::OpenSettingsDialog(SettingsDialogKind kind) {
  if (settings_dialog_ == nullptr) {
    switch (kind) {
      case SettingsDialogKind::kSimple:
        settings_dialog_ = new SimpleSettingsDialog(page_, prompter_, this);
        break;
      case SettingsDialogKind::kArticle:
        settings_dialog_ = new ArticleSettingsDialog(page_, prompter_, this);
        break;
      default:
        settings_dialog_ = MakeDrillSettingsDialog(kind);
        if (settings_dialog_ == nullptr) return;
        break;
    }
    Centre(settings_dialog_);
  }
  settings_dialog_->show();
  settings_dialog_->raise();
  settings_dialog_->activateWindow();
  page_.HoldClockForDialog(true);
}

void PracticeHost::DestroySettingsDialog() {
  Drop(&settings_dialog_);
  page_.HoldClockForDialog(course_dialog_ != nullptr);
}

void PracticeHost::OpenCourseDialog(CourseDialogKind kind, const std::string& folder) {
  if (course_dialog_ == nullptr) {
    switch (kind) {
      case CourseDialogKind::kRange:
        course_dialog_ = new RangeDialog(page_, this);
        break;
      case CourseDialogKind::kSelectArticle:
        course_dialog_ = new SelectArticleDialog(page_, prompter_, folder, this);
        break;
      case CourseDialogKind::kRadicalZones:
        // The drill's zones need the drill.
        if (radicals_drill_ == nullptr) return;
        course_dialog_ = new ZoneDialog(page_, prompter_, radicals_drill_, this);
        break;
      case CourseDialogKind::kZones:
        course_dialog_ = new ZoneDialog(page_, prompter_, nullptr, this);
        break;
    }
    Centre(course_dialog_);
  }
  course_dialog_->show();
  course_dialog_->raise();
  course_dialog_->activateWindow();
  page_.HoldClockForDialog(true);
}

void PracticeHost::DestroyCourseDialog() {
  Drop(&course_dialog_);
  page_.HoldClockForDialog(settings_dialog_ != nullptr);
}

}  // namespace quillmoor
