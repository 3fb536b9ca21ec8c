#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quillmoor {

// A stand-in for something a page paints itself (a skin button, a menu
// entry), so that it can be reached without a mouse: an invisible child over
// its place that takes the keyboard focus by Tab and the arrow keys, shows a
// focus mark while it has it, runs its action on Return, Enter or Space, and
// tells screen readers its name and role. The mouse passes through it to the
// page, which keeps its own pointer behaviour.
class PageKey : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { kButton, kListItem };

  PageKey(QWidget* page, Kind kind, const QString& name, std::function<void()> activate);

  Kind KeyKind() const { return kind_; }
  // Whether the keys of its window come to it.
  bool HasKeyboard() const;
  // What Return does; runs after the current event, since the action may
  // replace the page.
  void Activate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Kind kind_;
  std::function<void()> activate_;
};

// A figure a page paints itself (a statistic), for screen readers: an
// invisible label over its place, named by what the figure is, with the
// figure as its value. It takes neither the mouse nor the keyboard.
class PageFigure : public QWidget {
  Q_OBJECT
 public:
  PageFigure(QWidget* page, const QString& name);
  void SetValue(const QString& value);
  const QString& Value() const { return value_; }

 private:
  QString value_;
};

}  // namespace quillmoor
