/*
 * Computes the speed graph as plain coordinates and leaves the painting to the caller. SetRows
 * must come first: it stores the speeds and the scale from which Draw lays out one page of runs.
 */
#include "records/score_graph.h"

#include <algorithm>

#include "exercise/figures.h"
#include "foundation/data_set.h"
#include "platform/gbk.h"
#include "records/score_rows.h"
#include "store/score_store.h"

namespace quillmoor {

void ScoreGraph::SetRows(const DataSet& scores) {
  speeds_.clear();
  int64_t largest = 0;
  for (int row = 0; row < scores.RowCount(); ++row) {
    const int64_t speed =
        GraphSpeed(ScoreInt(scores, row, kScoreCorrect), ScoreInt(scores, row, kScoreTotalTime));
    speeds_.push_back(speed);
    largest = std::max(largest, speed);
  }
  // Rounds up to a multiple of 100: 137 gives 236 / 100 * 100 = 200, and 200 stays 200.
  scale_ = (largest + 99) / 100 * 100;
  // Draw divides by the scale, so it must not be 0.
  if (scale_ == 0) scale_ = 1;
}

int ScoreGraph::MaxScrollPosition() const { return std::max(0, RowCount() - kPageSize); }

int ScoreGraph::ClampScrollPosition(int position) const {
  return std::clamp(position, 0, MaxScrollPosition());
}

GraphPicture ScoreGraph::Draw(int w, int h, int position) const {
  GraphPicture picture;
  auto& lines = picture.lines;
  // Axes and their arrow heads.
  lines.push_back({50, h - 50, 50, 30});
  lines.push_back({50, h - 50, w - 20, h - 50});
  lines.push_back({50, 30, 47, 35});
  lines.push_back({50, 30, 53, 35});
  lines.push_back({w - 20, h - 50, w - 25, h - 53});
  lines.push_back({w - 20, h - 50, w - 25, h - 47});

  // The full scale spans h - 110 pixels, from y = 60 down to h - 50.
  const int a = (h - 110) / 4;
  picture.labels.push_back({10, h - 58, "0"});
  for (int k = 1; k <= 4; ++k) {
    const int y = h - 50 - k * a;
    lines.push_back({48, y, 52, y});
    picture.labels.push_back({10, y - 8, std::to_string(scale_ / 4 * k)});
  }
  static const std::string kSpeedAxis = Gbk("速度（字/分）");
  static const std::string kRunAxis = Gbk("测试");
  picture.labels.push_back({10, 10, kSpeedAxis});
  picture.labels.push_back({w - 40, h - 70, kRunAxis});

  // The speeds are newest first, so the walk goes from the end towards 0. With 45 runs, position
  // 15 starts at index 29 and ends at index 0, the newest.
  int index = RowCount() - 1 - ClampScrollPosition(position);
  int previous_x = 0, previous_y = 0;
  for (int i = 0; i < kPageSize && index >= 0; ++i, --index) {
    const int x = i * (w - 70) / kPageSize + 50;
    // Multiplying in 64 bits before dividing keeps the fraction: for h = 310 and scale 200, speed
    // 100 gives y = 310 - 100 - 50 = 160.
    const int y = static_cast<int>(h - speeds_[static_cast<size_t>(index)] * (h - 110) / scale_ - 50);
    if (i > 0) lines.push_back({previous_x, previous_y, x, y});
    picture.points.push_back({x - 2, y - 2, x + 2, y + 2});
    previous_x = x;
    previous_y = y;
  }
  return picture;
}

}  // namespace quillmoor
