/*
 * Shows a title, a grid of link-like entries and a row of command buttons, and turns clicks into
 * signals carrying a number. The constructor gives both button containers their layouts, which
 * AddCommand and ShowEntries later fetch and fill. ShowEntries empties the grid before refilling
 * it, while AddCommand only appends.
 */
#include "app/placeholder_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmoor {

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent)
    : QWidget(parent),
      title_(new QLabel(title, this)),
      commands_(new QWidget(this)),
      entries_(new QWidget(this)) {
  QFont font = title_->font();
  font.setPointSize(28);
  title_->setFont(font);
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet(QStringLiteral("color: #213a57;"));
  // Each layout installs itself on the widget passed to it, which then owns it, so no pointer is
  // kept.
  new QHBoxLayout(commands_);
  new QGridLayout(entries_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(48, 48, 48, 48);
  layout->addWidget(title_);
  layout->addSpacing(24);
  // The stretch of 1 gives spare height to the entries, which keeps the commands at the bottom.
  layout->addWidget(entries_, 1, Qt::AlignHCenter | Qt::AlignTop);
  layout->addWidget(commands_, 0, Qt::AlignHCenter | Qt::AlignBottom);
}

void PlaceholderPage::AddCommand(int command, const QString& caption) {
  auto* button = new QPushButton(caption, commands_);
  button->setAutoDefault(false);
  button->setMinimumSize(96, 36);
  button->setCursor(Qt::PointingHandCursor);
  button->setObjectName(QStringLiteral("command%1").arg(command));
  connect(button, &QPushButton::clicked, this, [this, command] { emit commandPressed(command); });
  commands_->layout()->addWidget(button);
}

void PlaceholderPage::ShowEntries(const QString& title, const std::vector<QString>& entries) {
  title_->setText(title);
  auto* grid = static_cast<QGridLayout*>(entries_->layout());
  // takeAt gives up only the layout item; the button is still a child of entries_ and needs its
  // own delete, made first because it is reached through the item.
  while (QLayoutItem* item = grid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // Two columns, the first filled before the second, as on the real menu page.
  const int rows = static_cast<int>((entries.size() + 1) / 2);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    auto* entry = new QPushButton(entries[i], entries_);
    entry->setAutoDefault(false);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline;"
                                        " font-size: 16pt; padding: 6px 24px; text-align: left; }"
                                        "QPushButton:hover { color: red; }"));
    entry->setObjectName(QStringLiteral("entry%1").arg(i));
    connect(entry, &QPushButton::clicked, this, [this, i] { emit entryChosen(i); });
    // Five entries give three rows: indexes 0 to 2 fill column 0, then 3 and 4 land in rows 0 and
    // 1 of column 1.
    grid->addWidget(entry, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
  }
}

QString PlaceholderPage::title() const { return title_->text(); }

void PlaceholderPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Spans the current height, so the shading fits the page at any size.
  QLinearGradient background(0, 0, 0, height());
  background.setColorAt(0, QColor(236, 242, 248));
  background.setColorAt(1, QColor(205, 219, 235));
  p.fillRect(rect(), background);
}

}  // namespace quillmoor
