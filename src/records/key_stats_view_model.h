#pragma once

#include <string>
#include <vector>

#include "exercise/key_analysis.h"

namespace quillmoor {

class CodeTable;
class DbConnection;

// What the score viewer's keystroke view shows of the signed-in learner's runs
// between two dates: every unit summed, weakest first; each key's heat (how
// wrong or how slow it is, 0 fine to 1 worst); the fingers' error rates; the
// weakest characters with their Wubi codes; and a unit's trend over the
// dates. The database and the code tables (none: no codes) outlive it.
class KeyStatsViewModel {
 public:
  enum class Heat { kErrors, kSlowness };

  KeyStatsViewModel(DbConnection& db, std::string login_id, const KeyTargets& targets,
                    const CodeTable* codes = nullptr);

  // Reads the runs from `from` to `to` ("YYYY-MM-DD", inclusive; empty: no
  // bound). The row count, or -1 when the database cannot be read (the view
  // is then empty).
  int Load(const std::string& from, const std::string& to);

  // The heat of a key (a byte as typed: letters of either case); -1 when the
  // key was not typed in the range.
  double HeatOf(unsigned char key, Heat heat) const;
  // Error rate and median of a key, for its tooltip; null when not typed.
  const UnitSummary* KeySummary(unsigned char key) const;

  const std::vector<FingerFigures>& Fingers() const { return fingers_; }

  struct WeakCharacter {
    UnitSummary summary;
    std::string code;  // Wubi code, or empty
  };
  // The `count` weakest Chinese characters, weakest first.
  std::vector<WeakCharacter> WeakestCharacters(size_t count = 20) const;

  std::vector<TrendPoint> TrendOf(const UnitStats& unit) const {
    return quillmoor::TrendOf(rows_, unit.Kind, unit.Unit);
  }

  // The date of the learner's first run with statistics ("YYYY-MM-DD"), or empty.
  std::string FirstDate() const;
  int RunCount() const { return runs_; }

 private:
  DbConnection& db_;
  std::string login_id_;
  KeyTargets targets_;
  const CodeTable* codes_;
  std::vector<RunUnitStats> rows_;
  std::vector<UnitSummary> ranked_;
  std::vector<FingerFigures> fingers_;
  int runs_ = 0;
};

}  // namespace quillmoor
