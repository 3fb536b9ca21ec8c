#pragma once

#include <QDialog>
#include <QWidget>

#include <vector>

#include "records/key_stats_view_model.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quillmoor {

// The keyboard drawn as a heat map: each key coloured from green (fine) to
// red (worst) by the model's heat, grey where it was not typed.
class HeatKeyboard : public QWidget {
 public:
  explicit HeatKeyboard(QWidget* parent);
  void Show(const KeyStatsViewModel* model, KeyStatsViewModel::Heat heat);
  QSize sizeHint() const override { return QSize(620, 214); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const KeyStatsViewModel* model_ = nullptr;
  KeyStatsViewModel::Heat heat_ = KeyStatsViewModel::Heat::kErrors;
};

// A unit's error rate and median time per date: two lines over a date axis.
class TrendChart : public QWidget {
 public:
  explicit TrendChart(QWidget* parent);
  void Show(const QString& title, std::vector<TrendPoint> points);
  const std::vector<TrendPoint>& Points() const { return points_; }
  QSize sizeHint() const override { return QSize(620, 170); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  std::vector<TrendPoint> points_;
};

// 按键分析 in the score viewer: the heat map (error rate or slowness), the
// fingers' error rates, the twenty weakest characters with their Wubi codes
// and the trend of the one selected, over the runs between two dates.
class KeyStatsView : public QDialog {
 public:
  KeyStatsView(DbConnection& db, const std::string& login_id, const KeyTargets& targets,
               const CodeTable* codes, QWidget* parent);

  KeyStatsViewModel& Model() { return model_; }
  QDateEdit* FromDate() const { return from_; }
  QDateEdit* ToDate() const { return to_; }
  QPushButton* HeatButton() const { return heat_button_; }
  QTableWidget* CharacterTable() const { return characters_; }
  TrendChart* Chart() const { return chart_; }
  QLabel* FingerLine() const { return fingers_; }
  KeyStatsViewModel::Heat HeatMode() const { return heat_; }

  // Reads the range the dates give and shows it.
  void Reload();

 private:
  void ToggleHeat();
  void ShowTrend(int row);

  KeyStatsViewModel model_;
  KeyStatsViewModel::Heat heat_ = KeyStatsViewModel::Heat::kErrors;
  std::vector<KeyStatsViewModel::WeakCharacter> weakest_;
  QDateEdit* from_;
  QDateEdit* to_;
  QPushButton* heat_button_;
  QLabel* summary_;
  HeatKeyboard* keyboard_;
  QLabel* fingers_;
  QTableWidget* characters_;
  TrendChart* chart_;
};

}  // namespace quillmoor
