/*
 * Fills a test database with catalogue nodes and finished runs from a few arguments, deriving or
 * fixing the remaining columns. Function names are given in UTF-8 and converted here, whereas
 * `user` is stored as passed and must already be GBK.
 */
#pragma once

#include <string>

#include "foundation/data_set.h"
#include "foundation/db_connection.h"
#include "platform/gbk.h"
#include "store/function_record.h"
#include "store/score_store.h"

namespace quillmoor {

// Adds a catalogue node.
inline void AddFunction(DbConnection& db, int fid, const std::string& utf8_name, int parent, int main_mode) {
  // RootId is fixed at 1, and Flag is 1 exactly when main_mode is not 0.
  db.Execute("INSERT INTO [SysFunctions] ([FID],[Name],[ShortName],[ParentId],[RootId],[Flag],[MainMode]) "
             "VALUES (?,?,?,?,?,?,?)",
             {fid, Gbk(utf8_name), Gbk(utf8_name), parent, 1, main_mode != 0 ? 1 : 0, main_mode});
}

// Stores a run of `user` (GBK) in function `fid` named `utf8_name`.
inline int AddScore(DbConnection& db, int id, const std::string& user, int fid, const std::string& utf8_name,
                    int correct, int wrong, int total_time_ms, const std::string& start = "2026-12-18 09:00:00") {
  ScoreRecord r;
  r.ScoreId = id;
  r.LoginId = user;
  r.Function.FID = fid;
  CopyToField(Gbk(utf8_name), r.Function.Name, FunctionRecord::kShortText);
  CopyToField(Gbk(utf8_name), r.Function.ShortName, FunctionRecord::kShortText);
  r.Stats.Correct = correct;
  r.Stats.Wrong = wrong;
  // Derived with integer division: 101 correct and 3 wrong give 1 backspace and 105 keys.
  r.Stats.Backspace = wrong / 2;
  r.Stats.KeyCount = correct + wrong + wrong / 2;
  r.Stats.TotalTime = total_time_ms;
  r.Stats.StartTime = start;
  // Start and end are equal on purpose of simplicity; the duration lies in TotalTime alone.
  r.Stats.EndingTime = start;
  return SaveScore(db, r);
}

}  // namespace quillmoor
