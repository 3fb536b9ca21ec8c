#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;

namespace quillmoor {

class ExercisePage;
class Prompter;

// The range dialog ("选择范围"): one of the range files 42.txt .. 1500.txt of
// the function's "语料位置" folder, shuffled by cells when 乱序 is ticked,
// repeated to at least 10000 bytes and set as the material (which closes the
// dialog). A modeless child of the host, held in its course slot.
class RangeDialog : public QDialog {
 public:
  RangeDialog(ExercisePage& page, QWidget* host);

  QComboBox* RangeBox() const { return range_; }
  QCheckBox* ShuffleBox() const { return shuffle_; }
  // The file name of list entry `item` ("42.txt" ...), empty outside the list.
  static std::string FileOfItem(int item);

  void accept() override;
  void reject() override;

 private:
  ExercisePage& page_;
  QComboBox* range_;
  QCheckBox* shuffle_;
};

// The select-article dialog ("选择文章"): the files of the article folder (the
// folder's listing inserted at the top one by one, so in reverse), or any file
// with "其他位置" and "浏览". OK reads the file and sets it as the material;
// the messages "请输入正确的路径", "请选择一个素材" and "文件读取失败" keep the
// dialog open.
class SelectArticleDialog : public QDialog {
 public:
  // `folder`: the article folder as a program path (GBK, trailing separator).
  SelectArticleDialog(ExercisePage& page, Prompter& prompter, const std::string& folder, QWidget* host);

  QTreeWidget* List() const { return list_; }
  QCheckBox* OtherBox() const { return other_; }
  QLineEdit* PathEdit() const { return path_; }

  void accept() override;
  void reject() override;

 private:
  void Browse();

  ExercisePage& page_;
  Prompter& prompter_;
  QTreeWidget* list_;
  QCheckBox* other_;
  QLineEdit* path_;
};

}  // namespace quillmoor
