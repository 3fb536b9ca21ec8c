#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillmoor {

class DataSet;

// What the speed graph draws, in the graph window's client coordinates.
struct GraphLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct GraphLabel {
  int x = 0, y = 0;  // top left corner of the text
  std::string text;  // GBK
};
struct GraphPicture {
  std::vector<GraphLine> lines;   // axes with arrow heads, ticks, and the lines joining the points
  std::vector<GraphLabel> labels;
  std::vector<GraphLine> points;  // bounding boxes of the red circles (x1, y1) - (x2, y2)
};

// The score viewer's speed graph: the speeds of the loaded scores (newest
// first, as the viewer loads them) and the vertical scale. Up to 30 runs show
// at once; the scroll position says how many of the oldest are passed over,
// so position 0 shows the oldest runs, older ones on the left.
class ScoreGraph {
 public:
  static constexpr int kPageSize = 30;

  // Takes the speeds of the score rows (integer characters per minute, 0 for
  // a run without time) and sets the scale: the largest speed rounded up to
  // a multiple of 100, or 1 when that is 0.
  void SetRows(const DataSet& scores);

  int RowCount() const { return static_cast<int>(speeds_.size()); }
  int64_t Scale() const { return scale_; }
  const std::vector<int64_t>& Speeds() const { return speeds_; }

  // The highest scroll position: the last page ends with the newest run.
  int MaxScrollPosition() const;
  // `position` brought into 0 .. MaxScrollPosition().
  int ClampScrollPosition(int position) const;

  // Everything to draw on a client area of `width` x `height` pixels with the
  // scroll bar at `position`.
  GraphPicture Draw(int width, int height, int position) const;

 private:
  std::vector<int64_t> speeds_;
  int64_t scale_ = 1;
};

}  // namespace quillmoor
