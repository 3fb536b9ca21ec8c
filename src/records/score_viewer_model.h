#pragma once

#include <string>
#include <vector>

#include "foundation/data_set.h"
#include "records/function_tree.h"
#include "records/score_graph.h"
#include "store/session_context.h"

namespace quillmoor {

class Prompter;

// What the score viewer holds and does, apart from its window: the function
// tree, the scores of the selected function (newest first) shown as a table or
// as the speed graph, deleting all of the signed-in user's scores and
// exporting them. The user is AppState's LoginId at the time of each call.
// Messages go through `prompter`. Both references must outlive the model.
class ScoreViewerModel {
 public:
  enum class Mode { kTable = 0, kGraph = 1 };

  ScoreViewerModel(const SessionContext& session, Prompter& prompter);

  // Opening: the function tree, no scores, table mode.
  void Open();
  const std::vector<TreeEntry>& Tree() const { return tree_; }

  // Loads the user's scores of function `fid`, newest first, for the table and
  // the graph (a failed query loads none).
  void Load(int fid);
  // Loads the scores of the tree entry `entry`; an entry out of range
  // (nothing selected) or one that is no practice function empties the table
  // and the graph.
  void LoadEntry(int entry);
  const DataSet& Scores() const { return scores_; }
  const ScoreGraph& Graph() const { return graph_; }

  Mode CurrentMode() const { return mode_; }
  // Flips between table and graph and loads the scores of the tree entry
  // `entry` again (none when it is out of range).
  void SwitchMode(int entry);

  // Asks whether to delete all of the user's scores; on Yes deletes them and,
  // when that worked, loads function 0 (which has none) and says so. Returns
  // true when the scores were deleted.
  bool DeleteAll();

  // Exports all of the user's scores, oldest first, to the file at `path`
  // (UTF-8 file-system path, chosen by the user) and says whether it worked.
  // A query that fails creates no file and counts as a failure. 1 or -1.
  int Export(const std::string& path);

 private:
  SessionContext session_;
  Prompter& prompter_;
  std::vector<TreeEntry> tree_;
  DataSet scores_;
  ScoreGraph graph_;
  Mode mode_ = Mode::kTable;
};

}  // namespace quillmoor
