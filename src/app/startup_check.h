#pragma once

#include <string>

namespace quillmoor {

class AppState;
class DbConnection;
class Prompter;
class SkinCatalogue;

// What keeps the program, once started, from being used or from keeping what
// the learner does: one sentence for the learner that says what is wrong and
// names the file (GBK; empty when nothing is).
struct StartupProblem {
  std::string text;
  bool fatal = false;  // the program cannot be used: say so and end
};

// Looks at the program folder as start-up left it: whether the folder can be
// written, set.ini and its DBName, the database `db` opened from it and the
// skin's button and position tables. Reads only: a damaged database is left
// exactly as it is, for an administrator to look at; one that cannot be
// opened because its disk is full is said to be so, not to be damaged. A folder that cannot be
// written is not fatal (practice works, nothing is kept); everything that
// leaves the pages empty is.
StartupProblem CheckStartup(const std::string& app_folder, DbConnection& db, const SkinCatalogue& skin);

// CheckStartup on the program's state, led by the user folder that could not
// be made when there is one; a problem is shown through `prompter`
// (caption "提示", OK). False when it is fatal: the caller ends the program.
bool ReportStartupProblem(AppState& app, Prompter& prompter);

}  // namespace quillmoor
