#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "exercise/key_analysis.h"
#include "records/score_viewer_model.h"
#include "store/session_context.h"

class QListWidget;
class QPushButton;
class QTableWidget;

namespace quillmoor {

class CodeTableLoader;
class Prompter;
class QtPrompter;
class ScoreGraphWidget;

// What the score viewer's keystroke view judges by, and the Wubi tables it
// shows codes from (null: none; waited for when the view opens).
struct KeyViewSources {
  KeyTargets targets;
  const CodeTableLoader* codes = nullptr;
};

// The score viewer "成绩查看": the practice functions as a tree on the left;
// on the right the signed-in user's runs of the selected function as a table
// or as a speed graph (图形/列表模式); 清除成绩 deletes all of the user's
// scores, 导出成绩 exports them to a comma-separated file; 按键分析 opens the
// keystroke view over the user's runs. While it exists it is registered in
// the AppState (score_viewer).
class ScoreViewer : public QDialog {
  Q_OBJECT
 public:
  // The one that exists, or null.
  static ScoreViewer* Current() { return current_; }

  // Asks for the export file; false when the user cancels. The path is UTF-8.
  using FileChooser = std::function<bool(std::string* path)>;

  // `prompter` (null: message boxes over this dialog) must outlive the viewer.
  ScoreViewer(const SessionContext& session, QWidget* parent = nullptr, Prompter* prompter = nullptr);
  ~ScoreViewer() override;

  // Shows the open viewer, or creates one, runs it modally and deletes it
  // when it closes. The call for the scores button (command 6). Callers
  // ignore the request themselves while the server drives practice.
  static void Show(const SessionContext& session, QWidget* parent, Prompter* prompter = nullptr,
                   const KeyViewSources& keys = {});
  void SetKeyViewSources(const KeyViewSources& keys) { keys_ = keys; }

  // Replaces the save-file dialog (tests).
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  const ScoreViewerModel& Model() const { return model_; }
  QListWidget* TreeList() const { return tree_; }      // 1013
  QTableWidget* ScoreTable() const { return table_; }  // 1005
  ScoreGraphWidget* Graph() const { return graph_; }
  QPushButton* DeleteButton() const { return delete_; }  // 1006 清除成绩
  QPushButton* ExportButton() const { return export_; }  // 1010 导出成绩
  QPushButton* ModeButton() const { return mode_; }      // 1011 图形/列表模式
  QPushButton* KeysButton() const { return keys_button_; }
  // Opens 按键分析 (modal unless `modal` is false, for tests and pictures).
  void OpenKeyView(bool modal = true);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int SelectedEntry() const;  // the selected tree entry, or -1
  static ScoreViewer* current_;
  void ShowScores();
  int BaseColumnWidth(int column) const;
  void SwitchMode();
  void DeleteAll();
  void Export();

  std::unique_ptr<QtPrompter> own_prompter_;
  SessionContext session_;
  ScoreViewerModel model_;
  FileChooser chooser_;

  QListWidget* tree_;
  QTableWidget* table_;
  ScoreGraphWidget* graph_;
  QPushButton* delete_;
  QPushButton* export_;
  QPushButton* mode_;
  QPushButton* keys_button_;
  KeyViewSources keys_;
};

}  // namespace quillmoor
