#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace quillmoor {

// A plain stand-in for a page whose real window comes with a later subsystem
// (home page, course menu page, practice host): the node's name as a title, a
// row of command buttons and, on a menu page, the node's children as a list.
// A pressed button reports its command number, a chosen list entry its index;
// the main window connects both queued, so the page may be destroyed by what
// the command does.
class PlaceholderPage : public QWidget {
  Q_OBJECT
 public:
  PlaceholderPage(const QString& title, QWidget* parent);

  // Adds a command button (buttons never act on Enter: the main window ignores it).
  void AddCommand(int command, const QString& caption);
  // Replaces the title and the list entries.
  void ShowEntries(const QString& title, const std::vector<QString>& entries);

  QString title() const;

 signals:
  void commandPressed(int command);
  void entryChosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  QWidget* commands_;
  QWidget* entries_;
};

}  // namespace quillmoor
