/*
 * Holds the function tree, the loaded scores, the graph and the display mode behind the score
 * viewer, and runs deletion and export against the database. Wherever scores_ changes, graph_
 * receives the same rows straight after, so table and graph show the same runs.
 */
#include "records/score_viewer_model.h"

#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "platform/prompter.h"
#include "records/score_export.h"
#include "store/function_record.h"
#include "store/score_store.h"
#include "store/session_context.h"

namespace quillmoor {

ScoreViewerModel::ScoreViewerModel(const SessionContext& session, Prompter& prompter)
    : session_(session), prompter_(prompter) {}

void ScoreViewerModel::Open() {
  tree_ = BuildFunctionTree(session_.database);
  scores_ = DataSet();
  graph_.SetRows(scores_);
  mode_ = Mode::kTable;
}

void ScoreViewerModel::Load(int fid) {
  scores_ = DataSet();
  // Starts over with an empty set on failure, so rows from a query that broke off are not shown.
  if (SelectFunctionScores(session_.database, session_.login.LoginId, fid, &scores_) < 0) scores_ = DataSet();
  graph_.SetRows(scores_);
}

void ScoreViewerModel::LoadEntry(int entry) {
  // The sign is tested before the cast, as -1 would otherwise become a huge index.
  if (entry < 0 || entry >= static_cast<int>(tree_.size()) || !tree_[static_cast<size_t>(entry)].selectable) {
    scores_ = DataSet();
    graph_.SetRows(scores_);
    return;
  }
  Load(tree_[static_cast<size_t>(entry)].fid);
}

void ScoreViewerModel::SwitchMode(int entry) {
  mode_ = mode_ == Mode::kTable ? Mode::kGraph : Mode::kTable;
  LoadEntry(entry);
}

bool ScoreViewerModel::DeleteAll() {
  static const std::string kQuestion = Gbk("是否要删除所有的成绩？");
  static const std::string kDeleted = Gbk("删除成功");
  if (prompter_.Ask(kQuestion, Prompter::Buttons::kYesNo) != Prompter::Answer::kYes) return false;
  // Declining and a failed delete both return false before Load, so the rows on display stay.
  if (DeleteUserScores(session_.database, session_.login.LoginId) != 1) return false;
  Load(kHomePageFid);
  prompter_.Ask(kDeleted, Prompter::Buttons::kOk);
  return true;
}

int ScoreViewerModel::Export(const std::string& path) {
  static const std::string kFailed = Gbk("导出失败");
  static const std::string kDone = Gbk("导出成功");
  DataSet all;
  // A failed query short-circuits to -1, so WriteExportFile is not reached.
  int result =
      SelectUserScores(session_.database, session_.login.LoginId, &all) < 0 ? -1 : WriteExportFile(path, all);
  prompter_.Ask(result == 1 ? kDone : kFailed, Prompter::Buttons::kOk);
  return result;
}

}  // namespace quillmoor
