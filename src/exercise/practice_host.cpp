#include "exercise/practice_host.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <memory>

#include "drills/bill_window.h"
#include "drills/qt_host_key.h"
#include "drills/voucher_window.h"
#include "drills/word_window.h"
#include "exercise/course_dialogs.h"
#include "exercise/drill_page_adapter.h"
#include "exercise/drill_settings_dialogs.h"
#include "exercise/drill_windows.h"
#include "exercise/exercise_page.h"
#include "exercise/figures.h"
#include "exercise/key_analysis.h"
#include "exercise/keystroke_rules.h"
#include "exercise/result_dialog.h"
#include "exercise/settings_dialogs.h"
#include "exercise/zone_dialog.h"
#include "keyboard/radicals_window.h"
#include "pages/page_commands.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt_text.h"
#include "platform/random.h"
#include "platform/screen_scale.h"
#include "skin/bitmap.h"
#include "skin/chrome.h"
#include "skin/screen_layout.h"
#include "skin/screen_pictures.h"
#include "skin/skin_catalogue.h"
#include "store/login_identity.h"
#include "store/navigation.h"
#include "store/settings.h"
#include "typing/input_area_widget.h"
#include "wubi/wubi_input_window.h"

namespace quillmoor {
namespace {

constexpr int kTimerPeriodMs = 500;
// How long after a change of the statistics their figures are repainted.
constexpr int kFiguresDelayMs = 100;
// Tell's notice: how long it stays, and where: its lower edge this far above
// the window's, in the band between the input area's last row and the back
// button, away from the rows being typed.
constexpr int kNoticeMs = 20000;
constexpr int kNoticeBottom = 106;

QImage SkinPicture(const SkinCatalogue& skin, const char* utf8_name) {
  return LoadBitmapFile(skin.SkinPath(Gbk(utf8_name)));
}


// The rectangle between two named positions of the report panel's picture.
Rect PanelRect(const SkinCatalogue& skin, const std::string& from, const std::string& to) {
  const Point a = skin.NamedPosition(from);
  const Point b = skin.NamedPosition(to);
  return {a.x, a.y, b.x, b.y};
}

QRect ToPageRect(const Rect& r, Point origin) {
  return QRect(QPoint(r.left + origin.x, r.top + origin.y), QPoint(r.right + origin.x - 1, r.bottom + origin.y - 1));
}

// The function bar's mode by "功能按钮": 1 课程选择, 2 设置, 3 both, else 0.
int FunctionBarMode(const ExercisePage& page) { return static_cast<int>(page.Config().buttons); }

}  // namespace

PracticeHost::PracticeHost(ExercisePage& page, const SkinCatalogue& skin, Prompter& prompter,
                           PageActions& actions, QWidget* parent)
    : QWidget(parent), page_(page), skin_(skin), prompter_(prompter), actions_(actions),
      buttons_(this, [this](int id) { RunCommand(id); }) {
  hide();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  timer_.setInterval(kTimerPeriodMs);
  connect(&timer_, &QTimer::timeout, this, [this] { page_.Tick(); });
  figures_timer_.setSingleShot(true);
  figures_timer_.setInterval(kFiguresDelayMs);
  connect(&figures_timer_, &QTimer::timeout, this, &PracticeHost::RepaintFigures);
  notice_.setParent(this);
  notice_.hide();
  notice_.setWordWrap(true);
  notice_.setFocusPolicy(Qt::NoFocus);
  notice_.setAttribute(Qt::WA_TransparentForMouseEvents);
  notice_.setStyleSheet(
      "QLabel { background: #fff4d6; color: #5a3d00; border: 1px solid #d9a640; border-radius: 4px; "
      "padding: 8px 12px; }");
  notice_timer_.setSingleShot(true);
  notice_timer_.setInterval(kNoticeMs);
  connect(&notice_timer_, &QTimer::timeout, &notice_, &QWidget::hide);
}

PracticeHost::~PracticeHost() {
  timer_.stop();
  notice_timer_.stop();
  figures_timer_.stop();
  // The drill reaches the page through an adapter this host owns.
  DestroyDrill();
  Drop(&settings_dialog_);
  Drop(&course_dialog_);
  Drop(&result_dialog_);
}

void PracticeHost::InitHost() {
  ComposeBackground();
  LoadButtons();
  PlaceReportRects();
  stats_ = ExerciseStats{};
  qApp->installEventFilter(this);
  timer_.start();
  show();
}

void PracticeHost::ComposeBackground() {
  const int w = width();
  const int h = height();
  const FrameSizes f = GetFrameSizes(skin_);
  const int blank = skin_.NamedPosition("LEFT_BLANK").x;

  const QImage pause = SkinPicture(skin_, "pause.bmp");
  chrome_.middle = SkinPicture(skin_, "Quillmoor-背景-2.bmp");
  pause_ = NewCanvas(pause.width(), pause.height());
  if (!pause_.isNull()) {
    QPainter p(&pause_);
    DrawStretched(p, chrome_.middle, MakeRect(0, 0, pause.width(), pause.height()));
    DrawTransparent(p, pause, 0, 0);
  }

  chrome_.size = size();
  chrome_.side = SkinPicture(skin_, "Quillmoor-背景-1.bmp");
  chrome_.side_rects = {MakeRect(0, f.Nh, blank, h - f.Nh), MakeRect(w - blank, f.Nh, blank, h - f.Nh)};
  chrome_.middle_rect = MakeRect(blank, f.Nh, w - 2 * blank, h - f.Nh);
  chrome_.banner = BuildBanner(skin_, w, FunctionBarMode(page_), &logo_corner_);
  chrome_.panel = BuildReportPanel(skin_, w, h, &report_origin_, &report_picture_);
  report_panel_ = {chrome_.panel.width(), chrome_.panel.height()};
  chrome_.strip = BuildHostBottomStrip(skin_, w, h, page_.Function().RootId, &bar_origin_);
  chrome_.strip_top = h - f.Sh;

  // The title bar heads the left column, below the banner.
  chrome_.title_left = SkinPicture(skin_, "Quillmoor-功能-左.bmp");
  chrome_.title_centre = SkinPicture(skin_, "Quillmoor-功能-中.bmp");
  chrome_.title_right = SkinPicture(skin_, "Quillmoor-功能-右.bmp");
  chrome_.title_at = {blank, f.Nh};
  chrome_.title_right_x = f.Ww - chrome_.title_right.width();
  const int left_w = chrome_.title_left.width();
  const int title_h =
      chrome_.title_centre.height() > 0 ? chrome_.title_centre.height() : chrome_.title_left.height();
  chrome_.title_middle = MakeRect(blank + left_w, f.Nh, chrome_.title_right_x - blank - left_w, title_h);
  chrome_.title = FromGbk(page_.Function().ShortName);
}

// The page's background within `dirty`, drawn from its pieces over white: a
// composed screenful would be kept for the page's whole life, and a repaint
// (most are one figure's box) draws only what it reaches.
void PracticeHost::PaintBackground(QPainter& p, const QRect& dirty) const {
  const Chrome& c = chrome_;
  auto reaches = [&](const Rect& r) { return dirty.intersects(ToQRect(r)); };
  p.save();
  p.setClipRect(dirty);
  p.fillRect(dirty, Qt::white);
  for (const Rect& r : c.side_rects) {
    if (reaches(r)) DrawStretched(p, c.side, r);
  }
  if (reaches(c.middle_rect)) DrawStretched(p, c.middle, c.middle_rect);
  DrawTransparent(p, c.banner, 0, 0);
  DrawTransparent(p, c.panel, report_origin_.x, report_origin_.y);
  DrawTransparent(p, c.strip, 0, c.strip_top);
  DrawTransparent(p, c.title_left, c.title_at.x, c.title_at.y);
  DrawTransparent(p, c.title_right, c.title_right_x, c.title_at.y);
  if (reaches(c.title_middle)) {
    const Rect& m = c.title_middle;
    DrawBitmap(p, c.title_centre, m.left, m.top, m.Width(), m.Height(), 0, 0, 0, 0, DrawMode::kTransparent);
    p.setFont(PointFont("宋体", 12, *this));
    p.setPen(Qt::black);
    p.drawText(ToQRect(m), Qt::AlignCenter | Qt::TextSingleLine, c.title);
  }
  p.restore();
}

QImage PracticeHost::Background() const {
  QImage composed(size(), QImage::Format_RGB32);
  QPainter p(&composed);
  PaintBackground(p, rect());
  return composed;
}

// A run in progress keeps what it has typed: its frame (banner, statistics
// panel, function bar, buttons and the figures' boxes) is drawn again for the
// new size, and its rows, keyboard guide and Wubi window move to their places
// in it. The material keeps the lines it was laid out in when the run began.
void PracticeHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (chrome_.size.isEmpty() || chrome_.size == size()) return;
  ComposeBackground();
  buttons_ = SkinButtonLayer(this, [this](int id) { RunCommand(id); });
  LoadButtons();
  PlaceReportRects();
  shown_figures_ = {};
  RepaintFigures();
  const Rect practice = PracticeRect(Rect{0, 0, width(), height()}, skin_);
  if (area_ != nullptr) {
    area_->setGeometry(ToQRect(practice));
    area_->FitRows();
    if (ime_window_ != nullptr) ime_window_->setGeometry(WubiInputWindow::Placement(skin_, area_->size()));
  }
  PlaceKeyboardWindows(keyboards_, keyboard_choice_, practice, skin_);
  update();
}

void PracticeHost::LoadButtons() {
  const int w = width();
  const int h = height();
  const int group = page_.Function().FID;
  const Point ctrl = skin_.NamedPosition("WND_CTRL");
  for (int id : {0, 1, 2}) buttons_.Load(skin_, group, id, w - ctrl.x, ctrl.y);
  for (int id : {4, 5, 6, 7}) buttons_.Load(skin_, group, id, bar_origin_.x, bar_origin_.y);
  const int sh = GetFrameSizes(skin_).Sh;
  buttons_.Load(skin_, group, kLeaveCommand, 0,
                h + skin_.NamedPosition("BOTTOM_BLANK").y - sh - skin_.NamedPosition("QUIT_BUTTON_HEIGHT").y);
  const int mode = FunctionBarMode(page_);
  const Point course = skin_.NamedPosition("WND_UTILITY_2");
  const Point settings = skin_.NamedPosition("WND_UTILITY_1");
  if (mode == 1 || mode == 3) buttons_.Load(skin_, group, 9, w - course.x, course.y);
  if (mode == 2 || mode == 3) buttons_.Load(skin_, group, 10, w - settings.x, settings.y);
}

// The figures' positions are those of the panel's picture, whose labels and
// boxes move when it is stretched to the window's height: each rectangle moves
// with them. The pause notice keeps its size.
void PracticeHost::PlaceReportRects() {
  for (int k = 0; k < 6; ++k) {
    const std::string n = std::to_string(k + 1);
    const Rect r = PanelRect(skin_, "REPORT_POS" + n + "_1", "REPORT_POS" + n + "_2");
    stats_rects_[static_cast<size_t>(k)] = ToPageRect(StretchRect(r, report_picture_, report_panel_), report_origin_);
  }
  // The figures as screen readers hear them: named by their label, the
  // figure as the value (the panel's picture holds the labels as pixels).
  static const char* const kFigureNames[6] = {"速度", "正确率", "正确字数", "错误字数", "用时", "进度"};
  for (size_t k = 0; k < 6; ++k) {
    if (figure_labels_[k] == nullptr) {
      figure_labels_[k] = new PageFigure(this, QString::fromUtf8(kFigureNames[k]));
    }
    figure_labels_[k]->setGeometry(stats_rects_[k]);
  }
  const Rect pause = PanelRect(skin_, "PAUSE_POS_1", "PAUSE_POS_2");
  const Point at = StretchPoint({pause.left, pause.top}, report_picture_, report_panel_);
  pause_rect_ = ToPageRect(MakeRect(at.x, at.y, pause.Width(), pause.Height()), report_origin_);
}

void PracticeHost::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  SmoothOnScaledScreen(p);
  PaintBackground(p, event->rect());
  buttons_.Paint(p);

  // Texts are laid out only where the repaint reaches: most repaints are one
  // figure's rectangle.
  const QRect dirty = event->rect();
  const std::array<std::string, 6> texts = PanelTexts(stats_, page_.FiguresStyle());
  QFont panel_font(QStringLiteral("宋体"));
  panel_font.setPixelSize(16);
  p.setFont(panel_font);
  p.setPen(Qt::black);
  for (int k = 0; k < 6; ++k) {
    if (k == 5 && stats_.MaterialChars <= 0) break;
    if (!dirty.intersects(stats_rects_[static_cast<size_t>(k)])) continue;
    p.drawText(stats_rects_[static_cast<size_t>(k)], Qt::AlignCenter | Qt::TextSingleLine,
               FromGbk(texts[k]));
  }
  if (page_.State() == ExerciseState::kPaused && page_.Blink() == 1 && !pause_.isNull()) {
    p.drawImage(pause_rect_, pause_);
  }

  p.setFont(PointFont("宋体", 12, *this));
  const QFontMetrics metrics(p.font());
  const QPoint login_at(logo_corner_.x + 20, logo_corner_.y - metrics.descent());
  if (dirty.top() <= login_at.y() + metrics.descent() && dirty.bottom() >= login_at.y() - metrics.ascent()) {
    p.drawText(login_at, FromGbk(page_.Context().login.LoginId));
  }

  if (!focus_.isEmpty() && dirty.intersects(FocusRect())) {
    // The focus in bold on the first line, why it was chosen below.
    const QRect r = FocusRect();
    const qsizetype cut = focus_.indexOf(QLatin1Char('\n'));
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setPen(QColor(0x1f, 0x5c, 0x55));
    p.setFont(bold);
    p.drawText(QRect(r.left(), r.top(), r.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, focus_.left(cut));
    p.setFont(PointFont("宋体", 9, *this));
    p.drawText(QRect(r.left(), r.top() + 22, r.width(), r.height() - 22),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cut < 0 ? QString() : focus_.mid(cut + 1));
    p.restore();
  }

  const auto& a = page_.Analysis();
  const QRect analysis_rect(QPoint(20, 120), QPoint(149, 399));
  if (page_.Config().analysis && a[0] > 0 && dirty.intersects(analysis_rect)) {
    // A bold heading, then one count a line with room between the lines.
    static const char* const kLabels[6] = {"总字数", "汉字数", "一级简码", "二级简码", "三级简码", "四码"};
    const int pitch = p.fontMetrics().height() + 8;
    p.save();
    QFont heading = p.font();
    heading.setBold(true);
    p.setFont(heading);
    p.drawText(QRect(analysis_rect.left(), analysis_rect.top(), analysis_rect.width(), pitch),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("文章分析"));
    p.restore();
    p.drawLine(analysis_rect.left(), analysis_rect.top() + pitch, analysis_rect.right() - 20,
               analysis_rect.top() + pitch);
    for (int i = 0; i < 6; ++i) {
      p.drawText(QRect(analysis_rect.left(), analysis_rect.top() + (i + 1) * pitch + 4, analysis_rect.width(),
                       pitch),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 QString::fromUtf8(kLabels[i]) + QStringLiteral("：%1").arg(a[i]));
    }
  }
  const std::string& note = page_.AutoTypedNote();
  if (!note.empty() && !page_.Config().analysis && dirty.intersects(analysis_rect)) {
    p.save();
    p.setFont(PointFont("宋体", 10, *this));
    p.setPen(QColor(160, 0, 0));
    p.drawText(analysis_rect.adjusted(-4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               FromGbk(note));
    p.restore();
  }
}

void PracticeHost::mouseMoveEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void PracticeHost::mousePressEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }
void PracticeHost::mouseReleaseEvent(QMouseEvent* event) { buttons_.MouseEvent(event); }

void PracticeHost::focusInEvent(QFocusEvent*) { FocusInputArea(); }

// A message box here would take the keys of a learner who is typing (and the
// first space or Enter would close it unread).
void PracticeHost::Tell(const std::string& gbk_text) {
  notice_.setText(FromGbk(gbk_text));
  const int w = std::min(width() - 40, 760);
  notice_.setFixedWidth(w);
  notice_.adjustSize();
  notice_.move((width() - w) / 2, height() - kNoticeBottom - notice_.height());
  notice_.show();
  notice_.raise();
  notice_timer_.start();
}

void PracticeHost::ShowFocus(const std::string& gbk_text) {
  focus_ = FromGbk(gbk_text);
  update(FocusRect());
}

// Beside the learner's name in the title bar, left of the function bar's
// first button: free on every layout type.
QRect PracticeHost::FocusRect() const { return QRect(logo_corner_.x + 90, 12, 250, 56); }

void PracticeHost::RunLeaveCommand() { RunCommand(kLeaveCommand); }

bool PracticeHost::AskYes(const char* utf8_question) {
  const bool yes = prompter_.Ask(Gbk(utf8_question), Prompter::Buttons::kYesNo) == Prompter::Answer::kYes;
  FocusInputArea();
  return yes;
}

void PracticeHost::RunCommand(int command) {
  const PageCommand c = HostPageCommand(command, page_.Context().classroom.ControlState());
  switch (c.action) {
    case PageAction::kNavigate: {
      // Navigating destroys this host: it runs once this handler is done.
      const NavigationTarget target = c.target;
      PageActions* actions = &actions_;
      QMetaObject::invokeMethod(parentWidget() != nullptr ? static_cast<QObject*>(parentWidget()) : qApp,
                                [actions, target] { actions->Navigate(target); }, Qt::QueuedConnection);
      break;
    }
    case PageAction::kLeaveExercise: LeaveExercise(); break;
    case PageAction::kCourseSelection: page_.OpenCourseSelection(); break;
    case PageAction::kExerciseSettings: page_.OpenSettings(); break;
    case PageAction::kTerminate:
      // What was typed since the last periodic save is kept, as when leaving.
      page_.Stop(true);
      RunPageCommand(c, actions_);
      break;
    default: RunPageCommand(c, actions_); break;
  }
}

void PracticeHost::LeaveExercise() {
  page_.TogglePause();
  if (!AskYes("是否真的要退出?")) {
    page_.TogglePause();
    return;
  }
  page_.Stop(true);
  const NavigationTarget target = ExerciseExitTarget(page_.Function());
  PageActions* actions = &actions_;
  QMetaObject::invokeMethod(parentWidget() != nullptr ? static_cast<QObject*>(parentWidget()) : qApp,
                            [actions, target] { actions->Navigate(target); }, Qt::QueuedConnection);
}

// Each key once: at the dialog's focus widget, or at the dialog when nothing
// in it has the focus.
bool PracticeHost::InResultDialog(const QWidget* widget) const {
  if (widget == nullptr || result_dialog_ == nullptr) return false;
  if (widget != result_dialog_ && !result_dialog_->isAncestorOf(widget)) return false;
  const QWidget* focus = result_dialog_->focusWidget();
  return focus != nullptr ? widget == focus : widget == result_dialog_;
}

bool PracticeHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress && InResultDialog(widget)) {
    // The result dialog in front: the host's function keys still act.
    const auto* key = static_cast<QKeyEvent*>(event);
    const HostKey k = HostKeyOfQt(key->key());
    if (k == HostKey::kOther || k == HostKey::kBackspace || k == HostKey::kEscape) return false;
    return HookKey(key->key(), (key->modifiers() & Qt::AltModifier) != 0);
  }
  // Each key once, where it is delivered first: the focus widget of the
  // window (a key a child ignores travels on to its parents). Not hasFocus():
  // without a window manager the window may get keys while Qt holds no window
  // active (after a dialog over it closed), and the function keys must act.
  if (widget == nullptr || !(widget == this || isAncestorOf(widget))) return false;
  if (widget != this && widget->window()->focusWidget() != widget) return false;
  if (event->type() == QEvent::InputMethod) {
    HookComposition(*static_cast<QInputMethodEvent*>(event));
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  return HookKey(key->key(), (key->modifiers() & Qt::AltModifier) != 0);
}

// The keys the system input method consumed count as presses too.
void PracticeHost::HookComposition(const QInputMethodEvent& event) {
  const QString& preedit = event.preeditString();
  const int presses =
      ComposedKeyPresses(preedit_.toStdString(), preedit.toStdString(), !event.commitString().isEmpty());
  preedit_ = preedit;
  for (int i = 0; i < presses; ++i) page_.CountKey(false);
}

bool PracticeHost::HookKey(int key, bool system_key) {
  if (key_filter_) return key_filter_(key, system_key);
  return page_.OnHostKey(HostKeyOfQt(key), system_key);
}

// The child windows: the input area, the input-method strip and the three
// dialog slots.

AreaEnvironment PracticeHost::CreateInputArea(InputArea& area, int font_height) {
  const TextLayoutRecord record = GetTextLayout(skin_.SkinMode());
  InputAreaLook look;
  look.colours = {page_.Context().settings.Colours.TextNormalBackColor,
                  page_.Context().settings.Colours.TextNormalColor,
                  page_.Context().settings.Colours.TextFinishedBackColor,
                  page_.Context().settings.Colours.TextFinishedColor,
                  page_.Context().settings.Colours.TextSelectedBackColor,
                  page_.Context().settings.Colours.TextSelectedColor,
                  page_.Context().settings.Colours.TextErrorBackColor,
                  page_.Context().settings.Colours.TextErrorColor};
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
  keyboard_choice_ = choice;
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
      case CourseDialogKind::kRange: course_dialog_ = new RangeDialog(page_, this); break;
      case CourseDialogKind::kSelectArticle:
        course_dialog_ = new SelectArticleDialog(page_, prompter_, folder, this);
        break;
      case CourseDialogKind::kRadicalZones:
        // The drill's zones need the drill.
        if (radicals_drill_ == nullptr) return;
        course_dialog_ = new ZoneDialog(page_, prompter_, radicals_drill_, this);
        break;
      case CourseDialogKind::kZones: course_dialog_ = new ZoneDialog(page_, prompter_, nullptr, this); break;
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

// The drill windows: made for the page's function, children of the input
// area, and the filter through which a drill sees every key the host hooks.

bool PracticeHost::CreateDrill(const FunctionConfig& config) {
  if (area_ == nullptr) return false;
  drill_page_ = std::make_unique<DrillPageAdapter>(page_, *this);
  if (config.ime == InputMethodKind::kRadicals) {
    CreateRadicalsDrill();
    return true;
  }
  DrillWindow* window = CreateDrillWindow(
      {*drill_page_, prompter_, SystemClock(), page_.Rng(), page_.Context(), config, skin_, area_});
  if (window == nullptr) {
    drill_page_.reset();
    return false;
  }
  window->SetKeysFilteredByHost(true);
  drill_window_ = window;
  drill_run_ = &window->Run();
  SetKeyFilter([window](int key, bool system_key) { return window->FilterHostKey(key, system_key); });
  // The drill is the whole exercise: no rows, and no row frames of a
  // layout's background, around it.
  area_->BuildRows(-1, 0);
  // A drill waits for F2 or its start button, which the server's practice
  // does not take: there its run starts once the page is built.
  if (drill_page_->ServerDriven()) {
    QPointer<DrillWindow> started(window);
    QMetaObject::invokeMethod(
        this,
        [started] {
          if (started) started->Run().RestartRun();
        },
        Qt::QueuedConnection);
  }
  return true;
}

bool PracticeHost::EndDrillRun() {
  if (drill_run_ == nullptr) return false;
  const DrillState state = drill_run_->State();
  if (state != DrillState::kRunning && state != DrillState::kPaused) return false;
  drill_run_->EndRun();
  return true;
}

QDialog* PracticeHost::MakeDrillSettingsDialog(SettingsDialogKind kind) {
  // Without the drill the dialog opens empty and OK only closes it.
  DrillDialogEnds ends{[this] { page_.ApplySettings({}); }, [this] { DestroySettingsDialog(); }};
  switch (kind) {
    case SettingsDialogKind::kBill: {
      auto* bill = dynamic_cast<BillDrillWindow*>(drill_window_);
      return new BillSettingsDialog(bill != nullptr ? &bill->Drill() : nullptr, prompter_, ends, this);
    }
    case SettingsDialogKind::kVoucher: {
      auto* voucher = dynamic_cast<VoucherDrillWindow*>(drill_window_);
      return new VoucherSettingsDialog(voucher != nullptr ? &voucher->Drill() : nullptr, prompter_, ends,
                                       this);
    }
    case SettingsDialogKind::kWord: {
      auto* word = dynamic_cast<WordDrillWindow*>(drill_window_);
      return new WordSettingsDialog(word != nullptr ? &word->Drill() : nullptr, prompter_, ends, this);
    }
    default: return nullptr;
  }
}

void PracticeHost::CreateRadicalsDrill() {
  const TextColours& c = page_.Context().settings.Colours;
  RadicalsWindowLook look;
  look.geometry = RadicalsGeometryFor(skin_, Rect{0, 0, width(), height()});
  look.background = ProgramScreenPictures().Background(GetTextLayout(skin_.SkinMode()).Backgrounds[3]);
  look.finished_text = c.TextFinishedColor;
  look.finished_back = c.TextFinishedBackColor;
  look.error_text = c.TextErrorColor;
  look.error_back = c.TextErrorBackColor;
  auto* window = new RadicalsDrillWindow(*drill_page_, prompter_, SystemClock(), page_.Rng(), look,
                                         ProgramScreenPictures().Radicals(), area_);
  window->SetKeysFilteredByHost(true);
  if (keyboards_.keyboard != nullptr) window->Drill().SetKeyboard(&keyboards_.keyboard->Model());
  window->show();
  drill_window_ = window;
  radicals_drill_ = &window->Drill();
  drill_run_ = radicals_drill_;
  SetKeyFilter([window](int key, bool system_key) { return window->FilterHostKey(key, system_key); });
  // In classroom practice the run starts at once, on the server's material.
  if (drill_page_->ServerDriven()) {
    page_.Restart();
    radicals_drill_->Start();
  }
  window->setFocus(Qt::OtherFocusReason);
}

void PracticeHost::DestroyDrill() {
  SetKeyFilter(nullptr);
  radicals_drill_ = nullptr;
  drill_run_ = nullptr;
  delete drill_window_;
  drill_window_ = nullptr;
  drill_page_.reset();
}

}  // namespace quillmoor
