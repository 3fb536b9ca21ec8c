/*
 * Keeps a set of check boxes in step with one zone choice and turns the confirmed choice into an
 * exercise. A click changes the choice first and Show() then redraws the boxes from it, so the
 * choice and not the boxes decides what is practised. accept() either passes the zone mask to the
 * drill or builds text material for the page.
 */
#include "exercise/zone_dialog.h"

#include <QCheckBox>
#include <QGridLayout>

#include "exercise/dialog_parts.h"
#include "exercise/exercise_page.h"
#include "exercise/material.h"
#include "keyboard/radicals_drill.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/random.h"

namespace quillmoor {
ZoneDialog::ZoneDialog(ExercisePage& page, Prompter& prompter, RadicalsDrill* drill, QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter), drill_(drill) {
  PrepareDialog(this, QStringLiteral("选择分区"));
  auto* grid = new QGridLayout(this);
  all_ = new QCheckBox(QStringLiteral("全字根练习"), this);
  grid->addWidget(all_, 0, 0, 1, 2);
  // clicked is not emitted by setChecked(), so Show() can set the boxes without calling back into
  // these handlers.
  connect(all_, &QCheckBox::clicked, this, [this](bool on) {
    choice_.SetAll(on);
    Show();
  });
  for (int z = 0; z < kZoneCount; ++z) {
    auto* box = new QCheckBox(QString::fromUtf8(kZoneNames[z]), this);
    zones_[static_cast<size_t>(z)] = box;
    // The fifth zone, z = 4, lands in row 3, which leaves row 4 for the buttons.
    grid->addWidget(box, 1 + z / 2, z % 2);
    connect(box, &QCheckBox::clicked, this, [this, z](bool on) {
      choice_.SetZone(z, on);
      Show();
    });
  }
  grid->addLayout(OkCancel(this), 4, 0, 1, 2);
  Show();
}

void ZoneDialog::Show() {
  all_->setChecked(choice_.All());
  for (int z = 0; z < kZoneCount; ++z) zones_[static_cast<size_t>(z)]->setChecked(choice_.Zone(z));
}

void ZoneDialog::accept() {
  const int mask = choice_.Mask();
  if (mask == 0) {
    prompter_.Ask(Gbk(kNoZoneMessage), Prompter::Buttons::kOk);
    return;
  }
  if (drill_ != nullptr) {
    drill_->SetZones(mask);
    reject();
    return;
  }
  std::string bytes;
  ReadWholeFile(page_.Context().app_folder + page_.Config().material_path, &bytes);
  std::string text;
  MaterialFileText(bytes, &text);
  Random& random = page_.Rng();
  SeedFromClock(random, SystemClock());
  // Setting the material closes this dialog.
  page_.ApplyMaterialText(
      ZoneText(ZonePool(text, mask), page_.Settings().ExerciseTime, random));
}

// Asks the host to destroy the dialog instead of calling QDialog::reject(), so accept() returns
// straight afterwards.
void ZoneDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroyCourseDialog();
}

}  // namespace quillmoor
