#pragma once

#include <QWidget>

#include "records/score_graph.h"

class QScrollBar;

namespace quillmoor {

class DataSet;

// The speed graph of the score viewer: a white drawing area with the axes,
// ticks, labels and up to 30 runs, and a horizontal scroll bar below it that
// walks through the runs 30 at a time.
class ScoreGraphWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ScoreGraphWidget(QWidget* parent = nullptr);

  // Takes the speeds of the score rows (newest first), sets the scroll bar to
  // the first page and redraws.
  void SetRows(const DataSet& scores);

  const ScoreGraph& Graph() const { return graph_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  // The drawing area; its size is the width and height the graph is laid out in.
  QWidget* CanvasWidget() const { return canvas_; }

 private:
  class Canvas;

  ScoreGraph graph_;
  QWidget* canvas_;
  QScrollBar* scroll_;
};

}  // namespace quillmoor
