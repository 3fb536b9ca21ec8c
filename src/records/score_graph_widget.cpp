/*
 * Shows a ScoreGraph on screen with a scroll bar. The graph holds the speeds, the scroll bar holds
 * the position, and the canvas reads both afresh on each paint, so a change to either only needs
 * an update of the canvas.
 */
#include "records/score_graph_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/qt_text.h"

namespace quillmoor {

class ScoreGraphWidget::Canvas : public QWidget {
 public:
  Canvas(const ScoreGraphWidget& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const GraphPicture picture = owner_.Graph().Draw(width(), height(), owner_.ScrollBar()->value());
    painter.setPen(QPen(Qt::black, 0));
    for (const GraphLine& l : picture.lines) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const GraphLabel& label : picture.labels) {
      // The rectangle is as large as the whole canvas and serves to place the text's top left
      // corner, not to fit it.
      painter.drawText(QRect(label.x, label.y, width(), height()), Qt::AlignLeft | Qt::AlignTop,
                       FromGbk(label.text));
    }
    // The circles come after the lines, so their white filling covers the joints.
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::white);  // the circles are filled like the background
    for (const GraphLine& p : picture.points) painter.drawEllipse(QRect(p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1));
  }

 private:
  const ScoreGraphWidget& owner_;
};

ScoreGraphWidget::ScoreGraphWidget(QWidget* parent) : QWidget(parent) {
  canvas_ = new Canvas(*this, this);
  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(ScoreGraph::kPageSize);
  scroll_->setRange(0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(canvas_, 1);
  layout->addWidget(scroll_);
  // update has several overloads; qOverload<>() picks the one without arguments, which repaints
  // the whole canvas.
  connect(scroll_, &QScrollBar::valueChanged, canvas_, qOverload<>(&QWidget::update));
}

void ScoreGraphWidget::SetRows(const DataSet& scores) {
  graph_.SetRows(scores);
  {
    // Signals are held back while range and value change. The explicit update below is needed
    // anyway, since a position that stays 0 emits no valueChanged.
    const QSignalBlocker quiet(scroll_);
    scroll_->setRange(0, graph_.MaxScrollPosition());
    scroll_->setValue(0);
  }
  canvas_->update();
}

}  // namespace quillmoor
