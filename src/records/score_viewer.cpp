/*
 * Builds the score dialog and keeps its widgets in step with a ScoreViewerModel. A new selection
 * or a button press goes to the model first, and ShowScores then copies the model's rows into both
 * the table and the graph. List rows are created one for one from the model's tree, so a list row
 * number doubles as the entry index handed back to the model. A viewer puts itself in current_ for
 * its lifetime, which is how Show finds an open one instead of starting a second.
 */
#include "records/score_viewer.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/dialog_look.h"
#include "platform/gbk.h"
#include "platform/qt_prompter.h"
#include "platform/qt_text.h"
#include "records/key_stats_view.h"
#include "records/score_graph_widget.h"
#include "records/score_rows.h"
#include "store/session_context.h"
#include "wubi/code_table_loader.h"

namespace quillmoor {

ScoreViewer* ScoreViewer::current_ = nullptr;
namespace {


// Chinese glyphs of the 宋体 stand-in reach above the height its metrics
// give, so rows get a few pixels more than the text height.
int RowHeight(const QWidget& widget) { return widget.fontMetrics().height() + 6; }

// On cancel the result is false and *path is left untouched. On success the name is encoded the
// way Qt encodes file names for the local file system.
bool QtFileChooser(QWidget* parent, std::string* path) {
  QFileDialog dialog(parent, QString(), QDir::homePath(), QStringLiteral("Excel Files(*.csv)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // Leaving this option off keeps the dialog's own question before an existing file is chosen.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *path = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  return true;
}

}  // namespace

// own_prompter_ is declared before model_, so the fallback prompter already exists when the model
// binds its reference, and it is destroyed after the model. The signals are connected last, so
// filling the list triggers no loads.
ScoreViewer::ScoreViewer(const SessionContext& session, QWidget* parent, Prompter* prompter)
    : QDialog(parent),
      own_prompter_(prompter == nullptr ? std::make_unique<QtPrompter>(this) : nullptr),
      session_(session),
      model_(session, prompter != nullptr ? *prompter : *own_prompter_) {
  setWindowTitle(QStringLiteral("成绩查看"));
  ApplyDialogLook(this);
  chooser_ = [this](std::string* path) { return QtFileChooser(this, path); };

  tree_ = new QListWidget(this);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setFixedWidth(190);
  // Lets the list measure one item for all; this fits because the loop below gives each item the
  // same height.
  tree_->setUniformItemSizes(true);

  table_ = new QTableWidget(0, kScoreTableColumns, this);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(RowHeight(*this));
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  for (int column = 0; column < kScoreTableColumns; ++column) {
    const ScoreTableColumn& spec = ScoreTableColumns()[static_cast<size_t>(column)];
    table_->setHorizontalHeaderItem(column, new QTableWidgetItem(FromGbk(spec.header)));
    table_->setColumnWidth(column, BaseColumnWidth(column));
  }

  graph_ = new ScoreGraphWidget(this);
  graph_->hide();

  delete_ = new QPushButton(QStringLiteral("清除成绩"), this);
  export_ = new QPushButton(QStringLiteral("导出成绩"), this);
  mode_ = new QPushButton(QStringLiteral("图形/列表模式"), this);
  keys_button_ = new QPushButton(QStringLiteral("按键分析"), this);
  // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then take
  // Enter as a click. Switched off, Enter travels on to keyPressEvent.
  for (QPushButton* button : {delete_, export_, mode_, keys_button_}) button->setAutoDefault(false);

  // The graph lies over the table's rectangle; one of the two is shown.
  auto* right = new QGridLayout;
  right->addWidget(table_, 0, 0);
  right->addWidget(graph_, 0, 0);
  auto* body = new QHBoxLayout;
  body->addWidget(tree_);
  body->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(delete_);
  buttons->addWidget(export_);
  buttons->addWidget(mode_);
  buttons->addWidget(keys_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  // Must come before the loop below, which reads the tree that Open builds.
  model_.Open();
  QFont group_font = font();
  group_font.setBold(true);
  int longest = 0;
  for (const TreeEntry& entry : model_.Tree()) {
    auto* item = new QListWidgetItem(FromGbk(entry.text), tree_);
    item->setSizeHint(QSize(0, RowHeight(*this)));
    if (!entry.selectable) {
      // Courses and folders group the functions; they hold no scores.
      item->setFlags(Qt::ItemIsEnabled);
      item->setFont(group_font);
    }
    // Group names are drawn in bold, so they are measured in bold too; the plain font could give
    // too small a width.
    const QFontMetrics metrics(entry.selectable ? tree_->font() : group_font);
    longest = std::max(longest, metrics.horizontalAdvance(item->text()));
  }
  // Every function's name whole, beside the scroll bar.
  tree_->setFixedWidth(std::max(190, longest + tree_->verticalScrollBar()->sizeHint().width() + 24));
  // With no scores loaded yet, this sets the columns to their base widths, which the sum below
  // relies on.
  ShowScores();
  // Wide enough for the list and every column, as far as the screen allows.
  int columns = 0;
  for (int column = 0; column < kScoreTableColumns; ++column) columns += table_->columnWidth(column);
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const int room = screen != nullptr ? screen->availableGeometry().width() - 16 : 1000;
  // For example, columns totalling 810 beside a list of 190 give 810 + 190 + 48 = 1048, above the
  // minimum of 1000. On a screen with 1024 usable pixels, room is 1008 and wins.
  resize(std::min(room, std::max(1000, tree_->width() + columns + 48)), 456);

  // The selection, not the current row: the list makes its first row current
  // when it takes the focus, and that is no choice of the learner's.
  connect(tree_, &QListWidget::itemSelectionChanged, this, [this] {
    model_.LoadEntry(SelectedEntry());
    ShowScores();
  });
  connect(mode_, &QPushButton::clicked, this, &ScoreViewer::SwitchMode);
  connect(delete_, &QPushButton::clicked, this, &ScoreViewer::DeleteAll);
  connect(export_, &QPushButton::clicked, this, &ScoreViewer::Export);
  connect(keys_button_, &QPushButton::clicked, this, [this] { OpenKeyView(); });

  // Set at the very end, so Current() hands out the viewer only once its widgets and model are
  // ready.
  current_ = this;
}

ScoreViewer::~ScoreViewer() {
  // The constructor overwrites current_ without a check, so an older viewer must not clear the
  // entry of a newer one.
  if (current_ == this) current_ = nullptr;
}

void ScoreViewer::keyPressEvent(QKeyEvent* event) {
  // Enter closes the viewer as Esc does: none of its buttons is the default.
  if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ScoreViewer::ShowScores() {
  const DataSet& scores = model_.Scores();
  // Dropping to zero rows first deletes the old items, so no cell of the previous function
  // survives.
  table_->setRowCount(0);
  table_->setRowCount(scores.RowCount());
  for (int row = 0; row < scores.RowCount(); ++row) {
    const auto texts = ScoreTableRow(scores, row);
    for (int column = 0; column < kScoreTableColumns; ++column) {
      auto* item = new QTableWidgetItem(FromGbk(texts[static_cast<size_t>(column)]));
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item and deletes it with its row.
      table_->setItem(row, column, item);
    }
  }
  // Dates and function names are read whole.
  const QFontMetrics metrics(table_->font());
  for (int column = 0; column < kScoreTableColumns; ++column) {
    int width = BaseColumnWidth(column);
    for (int row = 0; row < table_->rowCount(); ++row) {
      // item() is not null here, since the loop above filled each cell. A text 130 pixels wide in
      // a column with base width 80 makes the column 146.
      width = std::max(width, metrics.horizontalAdvance(table_->item(row, column)->text()) + 16);
    }
    table_->setColumnWidth(column, width);
  }
  // The graph gets the rows even while hidden, so it is current whenever the mode switches.
  graph_->SetRows(scores);
}

// The column's own width, never narrower than its header ("练习时间(秒)").
int ScoreViewer::BaseColumnWidth(int column) const {
  const ScoreTableColumn& spec = ScoreTableColumns()[static_cast<size_t>(column)];
  // A header 78 pixels wide gives 92, which replaces a listed width of 50.
  const int header = table_->horizontalHeader()->fontMetrics().horizontalAdvance(FromGbk(spec.header)) + 14;
  return std::max(spec.width, header);
}

void ScoreViewer::SwitchMode() {
  model_.SwitchMode(SelectedEntry());
  ShowScores();
  // Visibility follows the model's mode rather than a flag of the dialog, so the two cannot drift
  // apart.
  const bool graph = model_.CurrentMode() == ScoreViewerModel::Mode::kGraph;
  table_->setVisible(!graph);
  graph_->setVisible(graph);
}

int ScoreViewer::SelectedEntry() const {
  const QList<QListWidgetItem*> selected = tree_->selectedItems();
  // The row is passed to the model as a tree index; -1 makes the model load nothing.
  return selected.isEmpty() ? -1 : tree_->row(selected.first());
}

void ScoreViewer::DeleteAll() {
  // False means the user declined or the delete failed, and the table then stays as it was. The
  // list selection is not touched either way.
  if (model_.DeleteAll()) ShowScores();
}

void ScoreViewer::Export() {
  std::string path;
  // Calling an empty std::function throws, so a chooser that was set to nothing counts as a
  // cancel.
  if (!chooser_ || !chooser_(&path)) return;
  model_.Export(path);
}

void ScoreViewer::OpenKeyView(bool modal) {
  const CodeTable* codes = keys_.codes != nullptr ? &keys_.codes->Wait() : nullptr;
  auto* view = new KeyStatsView(session_.database, session_.login.LoginId, keys_.targets, codes, this);
  // The view deletes itself when it closes, so the pointer must not be used after exec() or once a
  // shown view has closed.
  view->setAttribute(Qt::WA_DeleteOnClose);
  if (modal) {
    view->exec();
  } else {
    view->show();
  }
}

void ScoreViewer::Show(const SessionContext& session, QWidget* parent, Prompter* prompter,
                       const KeyViewSources& keys) {
  // With a viewer already open, the session, prompter and keys passed in are ignored; the open one
  // keeps its own.
  if (ScoreViewer::Current() != nullptr) {
    ScoreViewer::Current()->show();
    ScoreViewer::Current()->raise();
    ScoreViewer::Current()->activateWindow();
    return;
  }
  // Lives on the stack: exec() returns when the dialog closes, and the destructor then clears
  // current_.
  ScoreViewer viewer(session, parent, prompter);
  viewer.SetKeyViewSources(keys);
  viewer.exec();
}

}  // namespace quillmoor
