#pragma once

#include <array>
#include <string>

#include "exercise/exercise_stats.h"
#include "keyboard/keyboard_hint.h"
#include "typing/area_geometry.h"
#include "typing/typing_display.h"

namespace quillmoor {

class InputArea;
class KeyTranslator;
struct FunctionConfig;

// The settings dialog the 设置 button opens, by "设置模式".
enum class SettingsDialogKind { kSimple, kArticle, kBill, kVoucher, kWord };
// The material dialog the 课程选择 button opens, by "语料模式".
enum class CourseDialogKind { kRange, kRadicalZones, kZones, kSelectArticle };

// What the input area window gives the page's text model: where it reports
// repaints, the font metric, the area's client width, the skin position
// KEYBOARD_NUM_SPACE_WIDTH.x, the layout values and rows(t) of the skin.
// The display and metric belong to the window and live as long as it does.
struct AreaEnvironment {
  TypingDisplay* display = nullptr;
  const CellMeasure* measure = nullptr;
  int width = 0;
  int k_space = 0;
  AreaLayoutValues values;
  std::array<int, kLayoutTypeCount> rows_of_type{};
};

// The practice host window as the exercise page sees it. The window layer
// implements it; core tests pass a fake. The page does not own the host: the
// dispatcher destroys the host before the page.
class ExerciseHost {
 public:
  virtual ~ExerciseHost() = default;

  // Background, function bar, report positions and the 500 ms timer; shown.
  virtual void InitHost() = 0;
  // Creates the input area window over the practice rectangle for `area` (the
  // page's text model) with rows in `font_height` px characters.
  virtual AreaEnvironment CreateInputArea(InputArea& area, int font_height) = 0;
  // Builds the row windows of a layout type (rows of each kind) before the
  // text model lays its material out for it.
  virtual void BuildRows(int layout_type, int rows) = 0;

  // A copy of the counters for the statistics panel (repaints the panel).
  virtual void ReceiveStats(const ExerciseStats& stats) = 0;
  // Repaints the pause picture's rectangle.
  virtual void RedrawPause() = 0;
  // Repaints the whole host (article analysis).
  virtual void Redraw() = 0;
  virtual void FocusInputArea() = 0;
  // Creates the keyboard and hand windows a "键盘" choice asks for, hidden;
  // their models (none where the choice has no window).
  virtual KeyboardModels CreateKeyboards(KeyboardChoice choice) { return {}; }
  // The drill window `config` asks for ("扩展模式", or the radicals drill for
  // "输入法" 字根), made a child of the input area and tied to the page. True
  // when one exists: the drill then keeps the time and starts runs itself.
  virtual bool CreateDrill(const FunctionConfig& config) { return false; }
  // Ends the drill's run as its stop button does (the page saves it and shows
  // the result); false when no drill run is going on.
  virtual bool EndDrillRun() { return false; }
  // The input-method window of "输入法" 五笔; its key translation (owned by
  // the window), or none.
  virtual KeyTranslator* CreateInputMethod() { return nullptr; }
  // Keyboard and hand windows, once they exist.
  virtual void ShowKeyboards(bool show) = 0;
  // A notice to the learner (GBK) that needs no answer and leaves the keys
  // to the run: it may come in the middle of one.
  virtual void Tell(const std::string& gbk_text) {}
  // What an adaptive lesson focuses on, shown on the page (empty: nothing).
  virtual void ShowFocus(const std::string& gbk_text) {}
  // A question (UTF-8) with Yes and No; true for Yes. No without a window.
  virtual bool AskYes(const char* utf8_question) { return false; }
  // Escape: the function bar's leave command.
  virtual void RunLeaveCommand() {}

  // The result dialog: a fresh one filled from `stats` (an old one goes
  // first), or none.
  virtual void ShowResult(const ExerciseStats& stats) = 0;
  virtual void DestroyResultDialog() = 0;
  // The settings and course slots: show the dialog the slot holds, or create
  // one of this kind; destroy it and empty the slot.
  virtual void OpenSettingsDialog(SettingsDialogKind kind) = 0;
  virtual void DestroySettingsDialog() = 0;
  // `folder` is the article folder (GBK, program path) of the select-article dialog.
  virtual void OpenCourseDialog(CourseDialogKind kind, const std::string& folder) = 0;
  virtual void DestroyCourseDialog() = 0;
};

}  // namespace quillmoor
