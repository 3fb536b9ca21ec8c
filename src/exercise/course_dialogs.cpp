/*
 * Lets the learner pick practice text from files and hands it to the exercise page. In both
 * dialogs accept() turns the widgets into a path, reads the file's bytes, has MaterialFileText
 * make text of them and passes that to ApplyMaterialText. The page finishes that call by telling
 * the host to destroy the course dialog, so it has to be the last step and no member may be
 * touched after it. Cancel goes through the host as well, so its slot and the dialog go together.
 */
#include "exercise/course_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "exercise/dialog_parts.h"
#include "exercise/exercise_page.h"
#include "exercise/material.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "platform/qt_text.h"

namespace quillmoor {
namespace {

// The position in this table is the link to the list: entry n must be the file for row n of
// range_, and FileOfItem() has the length 6 written into its bounds test. A new range needs all
// three changed together.
constexpr const char* kRangeFiles[] = {"42.txt", "100.txt", "300.txt", "500.txt", "1000.txt", "1500.txt"};


// The empty test comes first because back() on an empty string is undefined; an empty path counts
// as having no separator.
bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

}  // namespace

RangeDialog::RangeDialog(ExercisePage& page, QWidget* host) : QDialog(host, Qt::Dialog), page_(page) {
  PrepareDialog(this, QStringLiteral("选择范围"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("练习类型"), this), 0, 0);
  range_ = new QComboBox(this);
  // These rows stand in the order of kRangeFiles, since accept() passes on only the row number.
  range_->addItems({QStringLiteral("42字"), QStringLiteral("100字"), QStringLiteral("300字"),
                    QStringLiteral("500字"), QStringLiteral("1000字"), QStringLiteral("1500字")});
  range_->setCurrentIndex(0);
  grid->addWidget(range_, 0, 1);
  shuffle_ = new QCheckBox(QStringLiteral("乱序"), this);
  shuffle_->setChecked(true);
  grid->addWidget(shuffle_, 1, 0, 1, 2);
  grid->addLayout(OkCancel(this), 2, 0, 1, 2);
}

// Row 2 gives "300.txt". The -1 of a combo box without a choice, or 6 and above, gives an empty
// name instead of reading past the table.
std::string RangeDialog::FileOfItem(int item) {
  return item >= 0 && item < 6 ? kRangeFiles[item] : std::string();
}

void RangeDialog::accept() {
  // The three parts are joined as they stand, with no separator put in, so app_folder and
  // material_path must each bring their own.
  const std::string path =
      page_.Context().app_folder + page_.Config().material_path + FileOfItem(range_->currentIndex());
  std::string bytes;
  ReadWholeFile(path, &bytes);
  std::string text;
  MaterialFileText(bytes, &text);
  // Setting the material closes this dialog.
  page_.ApplyMaterialText(RangeMaterial(text, shuffle_->isChecked(), page_.Rng()));
}

// QDialog::reject() is not called: the host owns the slot this dialog sits in and takes it down
// itself.
void RangeDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroyCourseDialog();
}

SelectArticleDialog::SelectArticleDialog(ExercisePage& page, Prompter& prompter, const std::string& folder,
                                         QWidget* host)
    : QDialog(host, Qt::Dialog), page_(page), prompter_(prompter) {
  PrepareDialog(this, QStringLiteral("选择文章"));
  auto* grid = new QGridLayout(this);
  list_ = new QTreeWidget(this);
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("文章"), QStringLiteral("路径")});
  // Every article comes from the one folder: its path said on each row says nothing.
  list_->setColumnHidden(1, true);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->header()->resizeSection(0, 200);
  list_->header()->resizeSection(1, 200);
  list_->setMinimumSize(420, 240);
  // A copy, because the parameter is const and a separator may have to be added; each row stores
  // this completed folder.
  std::string shown_folder = folder;
  if (!EndsWithSeparator(shown_folder)) shown_folder += '\\';
  for (const FolderEntry& entry : ListFolder(shown_folder)) {
    if (entry.is_folder) continue;
    auto* item = new QTreeWidgetItem({FromGbk(ArticleTitle(entry.name)), FromGbk(ShownPath(shown_folder))});
    // The row shows a title made from the name and converted from GBK, which need not lead back to
    // the file. The raw bytes of name and folder are therefore kept under UserRole, and accept()
    // builds its path from those.
    item->setData(0, Qt::UserRole, QByteArray::fromStdString(entry.name));
    item->setData(1, Qt::UserRole, QByteArray::fromStdString(shown_folder));
    list_->insertTopLevelItem(0, item);
  }
  grid->addWidget(list_, 0, 0, 1, 3);
  other_ = new QCheckBox(QStringLiteral("其他位置"), this);
  grid->addWidget(other_, 1, 0);
  path_ = new QLineEdit(this);
  grid->addWidget(path_, 1, 1);
  auto* browse = new QPushButton(QStringLiteral("浏览"), this);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  grid->addWidget(browse, 1, 2);
  grid->addLayout(OkCancel(this), 2, 0, 1, 3);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

void SelectArticleDialog::Browse() {
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("txt files(*.txt)"));
  // Cancelling the file dialog gives an empty string, and a path entered earlier then stays. The
  // path counts only while other_ is ticked.
  if (!chosen.isEmpty()) path_->setText(chosen);
}

// Each failure returns before ApplyMaterialText(), so the dialog stays open and the page keeps its
// present material and run.
void SelectArticleDialog::accept() {
  std::string bytes;
  if (other_->isChecked()) {
    // A path typed or browsed to is a file-system path; it is read as such.
    const std::string path = ToGbk(path_->text());
    if (path.empty() || !ReadWholeFile(path, &bytes)) {
      prompter_.Ask(Gbk("请输入正确的路径"), Prompter::Buttons::kOk);
      return;
    }
  } else {
    QTreeWidgetItem* item = list_->currentItem();
    // In Qt the current row and the selected row are separate: a row can stay current after it was
    // deselected, so both are tested.
    if (item == nullptr || !item->isSelected()) {
      prompter_.Ask(Gbk("请选择一个素材"), Prompter::Buttons::kOk);
      return;
    }
    std::string folder = item->data(1, Qt::UserRole).toByteArray().toStdString();
    if (!EndsWithSeparator(folder)) folder += '\\';
    const std::string path = folder + item->data(0, Qt::UserRole).toByteArray().toStdString();
    if (!ReadWholeFile(path, &bytes)) {
      prompter_.Ask(Gbk("文件读取失败"), Prompter::Buttons::kOk);
      return;
    }
  }
  std::string text;
  if (!MaterialFileText(bytes, &text)) {
    prompter_.Ask(Gbk("这个文件不是文本（GBK 或 UTF-8 编码），不能作为素材"), Prompter::Buttons::kOk);
    return;
  }
  // Setting the material closes this dialog.
  page_.ApplyMaterialText(text);
}

void SelectArticleDialog::reject() {
  if (page_.Host() != nullptr) page_.Host()->DestroyCourseDialog();
}

}  // namespace quillmoor
