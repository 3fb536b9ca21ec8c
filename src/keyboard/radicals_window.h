#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <array>
#include <vector>

#include "keyboard/radicals_drill.h"
#include "keyboard/radicals_geometry.h"

namespace quillmoor {

struct RadicalPicture;

// How the drill window looks: where it draws, what it erases with (layout
// type 3's background of the input area) and the finished and error status
// colours of the settings (0x00BBGGRR, -1 for a transparent background).
struct RadicalsWindowLook {
  RadicalsGeometry geometry;
  QImage background;
  int finished_text = 0x00FF00;
  int finished_back = -1;
  int error_text = 0x0000FF;
  int error_back = -1;
};

// The radicals drill's window: the picture row and the input row over the
// top of the practice rectangle, drawn page by page from the drill's cells,
// with the caret after the last typed cell; keys go to the drill, its clock
// ticks every second. Owns the drill and the three pictures of each radical
// (normal, finished, error), made once from the radical pictures loaded at
// start-up. The page, prompter, clock and random generator must outlive it.
class RadicalsDrillWindow : public QWidget, public DrillView {
 public:
  RadicalsDrillWindow(RadicalsDrillPage& page, Prompter& prompter, Clock& clock, Random& random,
                      const RadicalsWindowLook& look, const std::vector<RadicalPicture>& radicals,
                      QWidget* parent);

  RadicalsDrill& Drill() { return drill_; }
  const QImage& Picture(int picture, RadicalLook look) const;

  // DrillView.
  void Repaint() override { update(); }
  void StartClock() override;
  void StopClock() override { clock_.stop(); }
  void TakeFocus() override { setFocus(Qt::OtherFocusReason); }

  // With the host filtering: the host's key hook runs FilterHostKey, and a
  // key reaching this window is only dispatched (by default both run here).
  void SetKeysFilteredByHost(bool on) { filtered_by_host_ = on; }
  bool FilterHostKey(int qt_key, bool system_key) { return drill_.FilterKey(DrillKeyOf(qt_key), system_key); }

  // A Qt key as the drill receives it (letters 65-90, DrillKeyCode, any
  // other key a code of its own that no rule acts on).
  static int DrillKeyOf(int qt_key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  // Tab is a key of the drill, not a way out of it.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void MakePictures(const std::vector<RadicalPicture>& radicals, RadicalKeyTable* keys);
  void DrawPageTurnHint(QPainter& p, const RadicalsGeometry& g);

  RadicalsWindowLook look_;
  std::vector<std::array<QImage, 3>> pictures_;
  QBasicTimer clock_;
  RadicalsDrill drill_;
  bool filtered_by_host_ = false;
};

}  // namespace quillmoor
