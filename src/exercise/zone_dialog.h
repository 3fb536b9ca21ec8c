#pragma once

#include <QDialog>
#include <array>

#include "keyboard/radical_zones.h"

class QCheckBox;

namespace quillmoor {

class ExercisePage;
class Prompter;
class RadicalsDrill;

// The zone dialog ("选择分区"): "全字根练习" and the five zones, all ticked at
// first. An empty choice is refused with "请选择练习区域" and the dialog
// stays. OK hands the zones to the radicals drill (which restarts the page
// and starts a run) and closes the dialog; without a drill it builds zone
// text material from the file of "语料位置" and sets it, which closes the
// dialog too. A modeless child of the host, held in its course slot.
class ZoneDialog : public QDialog {
 public:
  // `drill`: the page's radicals drill, or null for zone text material.
  ZoneDialog(ExercisePage& page, Prompter& prompter, RadicalsDrill* drill, QWidget* host);

  QCheckBox* AllBox() const { return all_; }
  QCheckBox* ZoneBox(int zone) const { return zones_[static_cast<size_t>(zone)]; }

  void accept() override;
  void reject() override;

 private:
  void Show();

  ExercisePage& page_;
  Prompter& prompter_;
  RadicalsDrill* drill_;
  ZoneChoice choice_;
  QCheckBox* all_;
  std::array<QCheckBox*, kZoneCount> zones_{};
};

}  // namespace quillmoor
